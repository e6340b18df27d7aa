#include "LoginManager.h"

#include "AppManager.h"
#include "Background.h"
#include "Classes.h"
#include "DataFolder.h"
#include "DeskAnswers.h"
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
    // The form is up while the feeds download: show it in the cached language
    // already. The language file is loaded again once the index has been checked.
    if (m_LocManager && m_LocManager->ReadCachedLocalization())
        ApplyLocalization();
    CheckFileUpdates();
}

void LoginManager::LoadUserInfo()
{
    PreferenceStore &prefs = PreferenceStore::instance();
    User &user = m_manager->m_user;
    const QString authorized = prefs.getString(QStringLiteral("userAuthorized"));
    user.m_userAuthorized = !authorized.isEmpty() && authorized.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const std::pair<const char *, QString *> fields[] = {
        {"userFirstName", &user.m_userFirstName},     {"userLastName", &user.m_userLastName},
        {"userEmail", &user.m_userEmail},             {"userPhoneNumber", &user.m_userPhoneNumber},
        {"userZohoID", &user.m_userZohoID},
    };
    for (const auto &[key, field] : fields) {
        const QString value = prefs.getString(QString::fromLatin1(key));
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
    m_LocManager->OnLocalizationsReady = FunctionToCall(this, &LoginManager::OnLocalizationsLoaded);
    m_LocManager->LoadLocalizations();
}

void LoginManager::OnLocalizationsLoaded()
{
    Log::write(QStringLiteral(" OnLocalizationsLoaded "));
    ApplyLocalization();
    Screens::instance().open(Reachability::isReachable() ? QStringLiteral("SeriesSelectionScreen")
                                                         : QStringLiteral("ProjectsManagement"));
}

bool LoginManager::CheckData()
{
    const struct
    {
        const InputField &field;
        const char *message;
        const char *key;
        const char *fallback;
    } checks[] = {
        {txtFirstName, "Fist Name is Needed", "lblFirstNameNeeded", "Please enter your first name."},
        {txtLastName, "Last Name is Needed", "lblLastNameNeeded", "Please enter your last name."},
        {txtEmail, "Email is Needed", "lblEmailNeeded", "Please enter your e-mail address."},
    };
    for (const auto &check : checks) {
        if (check.field.text().size() <= 2) {
            Log::write(QString::fromLatin1(check.message));
            showFormMessage(QString::fromLatin1(check.key), QString::fromLatin1(check.fallback));
            return false;
        }
    }
    return true;
}

void LoginManager::showFormMessage(const QString &key, const QString &fallback)
{
    const QString text = GetLocalizationForKey(key);
    txtFormMessage.setText(text.isEmpty() ? fallback : text);
    txtFormMessage.setActive(true);
}

void LoginManager::SaveUserData()
{
    if (!m_manager || !CheckData())
        return;
    txtFormMessage.setText(QString());
    User &user = m_manager->m_user;
    user.m_userFirstName = txtFirstName.text();
    user.m_userLastName = txtLastName.text();
    user.m_userEmail = txtEmail.text();
    user.m_userPhoneNumber = txtPhone.text();

    PreferenceStore &prefs = PreferenceStore::instance();
    prefs.setString(QStringLiteral("userAuthorized"), boolText(user.m_userAuthorized));
    prefs.setString(QStringLiteral("userFirstName"), user.m_userFirstName);
    prefs.setString(QStringLiteral("userLastName"), user.m_userLastName);
    prefs.setString(QStringLiteral("userEmail"), user.m_userEmail);
    prefs.setString(QStringLiteral("userPhoneNumber"), user.m_userPhoneNumber);

    if (m_registering)
        return; // one help-desk call at a time
    m_registering = true;
    // On the long-lived object: the answer is stored even when start-up has
    // moved on to the next screen meanwhile.
    startTask(m_manager, Register(this, m_manager, m_zoho, user));
}

Task LoginManager::Register(QPointer<LoginManager> screen, QPointer<AppManager> app, ZohoLink zoho, User user)
{
    auto call = inBackground([zoho, user]() mutable {
        return zoho.CreateContact(user.m_userFirstName, user.m_userLastName, user.m_userEmail, user.m_userPhoneNumber);
    });
    const QString answer = co_await call;
    if (screen)
        screen->m_registering = false;
    if (answer == kFailureMarker) {
        Log::write(QStringLiteral("Failed to save user data, check internet connection"));
        if (screen)
            screen->showFormMessage(QStringLiteral("lblRegistrationFailed"),
                                    QStringLiteral("Registration failed. Please check your internet connection."));
        co_return;
    }
    const QString zohoId = readContactId(answer);
    if (app)
        app->m_user.m_userZohoID = zohoId;
    PreferenceStore::instance().setString(QStringLiteral("userZohoID"), zohoId);
    Log::write(QStringLiteral("id ") + zohoId);
    if (!screen)
        co_return;
    screen->LoginScreen.setActive(false);
    screen->WelcomeScreen.setActive(true);
    screen->txtUsername.setText(user.m_userFirstName + QLatin1Char(' ') + user.m_userLastName);
    screen->ApplyLocalization(); // the welcome panel's labels were hidden until now
}

void LoginManager::GoToHomeScreen() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

void LoginManager::ShowLoginScreenFields() { LoginScreen.setActive(true); }

} // namespace tvx
