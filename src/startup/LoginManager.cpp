/*
 * Runs start-up as a chain in which each step begins when the one before reports back: product
 * data, office contacts, localization, then the next screen. Before that, start restores the user
 * from the preferences and shows either the welcome panel or the registration form. Being offline
 * does not break the chain, as the contacts then come from the cached file. The user and the
 * contacts feed are kept in the AppManager, so start goes no further without one.
 */
#include "LoginManager.h"

#include "AppManager.h"
#include "Classes.h"
#include "DataFolder.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "Loaders.h"
#include "LocalizationFilesManager.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "Screens.h"

namespace tvx {

namespace {
const QString kContact = QStringLiteral("Contact");
const QString kContactsFile = QStringLiteral("contacts.txt");
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

LoginManager::LoginManager(QObject *parent) : LocalizedScene(parent) {}

void LoginManager::start()
{
    Init();
    if (!m_manager) {
        Log::write(QStringLiteral("LoginScreen needs the AppManager object"));
        return;
    }
    Log::write(DataFolder::root());
    LoadUserInfo();
    // A user the help desk knows is welcomed; the form is for the others,
    // with what they entered last time.
    m_registration.onRegistered = [this](const User &user) { ShowWelcome(user); };
    if (!m_manager->m_user.m_userZohoID.isEmpty())
        ShowWelcome(m_manager->m_user);
    else
        m_registration.fillFrom(m_manager->m_user);
    // The form is up while the feeds download: show it in the cached language
    // already. The language file is loaded again once the index has been checked.
    if (m_LocManager && m_LocManager->ReadCachedLocalization())
        ApplyLocalization();
    CheckFileUpdates();
}

// Must run before start looks at m_userZohoID, because the id restored here decides between the
// welcome panel and the form.
void LoginManager::LoadUserInfo()
{
    PreferenceStore &prefs = PreferenceStore::instance();
    User &user = m_manager->m_user;
    const QString authorized = prefs.getString(QStringLiteral("userAuthorized"));
    // Case is ignored because the registration form stores this flag as "True". A missing or empty
    // preference counts as not authorized.
    user.m_userAuthorized = !authorized.isEmpty() && authorized.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const std::pair<const char *, QString *> fields[] = {
        {"userFirstName", &user.m_userFirstName},     {"userLastName", &user.m_userLastName},
        {"userEmail", &user.m_userEmail},             {"userPhoneNumber", &user.m_userPhoneNumber},
        {"userZohoID", &user.m_userZohoID},
    };
    for (const auto &[key, field] : fields) {
        const QString value = prefs.getString(QString::fromLatin1(key));
        // An absent or empty preference leaves the field's present value alone.
        if (!value.isEmpty())
            *field = value;
    }
    Log::write(QStringLiteral("m_manager.m_user.m_userAuthorized ") + boolText(user.m_userAuthorized));
}

void LoginManager::CheckFileUpdates()
{
    // The refresh is the long-lived object's; this screen may be gone when it ends.
    m_manager->LoadProductsData([screen = QPointer<LoginManager>(this)] {
        if (screen)
            screen->CheckContactUpdates();
    });
}

void LoginManager::CheckContactUpdates()
{
    // Offline, the call passes no feed, which makes LoadContactsData read the cached file.
    if (!Reachability::isReachable()) {
        LoadContactsData();
        return;
    }
    startTask(this, JsonHelper::LoadJson(Endpoints::contacts(),
                                         OnFileLoadedDelegate(this, &LoginManager::OnContactsDataLoaded)));
}

void LoginManager::OnContactsDataLoaded(QString RemoteContactsData)
{
    LoadContactsData(AppManager::ApplyCacheRule(kContact, kContactsFile, RemoteContactsData, FeedKind::Contacts));
}

void LoginManager::LoadContactsData(std::optional<QString> feed)
{
    Log::write(QStringLiteral("LoadContactsData"));
    // Only a missing feed falls back to the file: a feed that is present but empty is still taken
    // as the contacts data.
    m_manager->ContactsData = feed ? *feed : Classes::LoadDataFile(kContact, kContactsFile);
    startTask(this, StartLocalizationLoad());
}

Task LoginManager::StartLocalizationLoad()
{
    co_await endOfFrame();
    m_LocManager = LocalizationFilesManager::find();
    if (!m_LocManager) {
        Log::write(QStringLiteral("No localization files manager on the AppManager object"));
        co_return;
    }
    // The callback is set before the load is started, so that it is in place whenever the files
    // turn out to be ready. OnLocalizationsLoaded is what carries start-up on to the next screen.
    m_LocManager->OnLocalizationsReady = FunctionToCall(this, &LoginManager::OnLocalizationsLoaded);
    m_LocManager->LoadLocalizations();
}

void LoginManager::OnLocalizationsLoaded()
{
    Log::write(QStringLiteral(" OnLocalizationsLoaded "));
    ApplyLocalization();
    // Reachability is asked again here, since the connection may have changed during the
    // downloads: online leads to the series selection, offline to the projects.
    Screens::instance().open(Reachability::isReachable() ? QStringLiteral("SeriesSelectionScreen")
                                                         : QStringLiteral("ProjectsManagement"));
}

void LoginManager::SaveUserData() { m_registration.SaveUserData(m_zoho); }

// Reached from start for a user with a stored help-desk id, and from the registration callback for
// one who has just received it.
void LoginManager::ShowWelcome(const User &user)
{
    LoginScreen.setActive(false);
    WelcomeScreen.setActive(true);
    txtUsername.setText(user.m_userFirstName + QLatin1Char(' ') + user.m_userLastName);
    ApplyLocalization(); // the welcome panel's labels were hidden until now
}

void LoginManager::GoToHomeScreen() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

void LoginManager::ShowLoginScreenFields() { LoginScreen.setActive(true); }

} // namespace tvx
