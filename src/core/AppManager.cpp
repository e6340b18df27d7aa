#include "AppManager.h"

#include "Background.h"
#include "Classes.h"
#include "DataFolder.h"
#include "Delegates.h"
#include "DialogPanel.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "JsonHelper.h"
#include "Loaders.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "ProjectsFile.h"
#include "Reachability.h"
#include "Screens.h"
#include "TextLookup.h"

#include <QJsonArray>
#include <QPointer>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvx {

namespace {

// What the user is told of a failure: its text key and the text shown when
// the language file lacks it.
struct Notice
{
    const char *key;
    const char *fallback;
};
Notice noticeOf(UserFailure kind)
{
    switch (kind) {
    case UserFailure::DataFolderUnwritable:
        return {"lblDataFolderUnwritable",
                "The app cannot save its files on this device. Check its storage permission and free space."};
    case UserFailure::PreferenceNotStored:
        return {"lblPreferenceNotStored", "Your settings could not be saved on this device."};
    case UserFailure::StorageFull:
        return {"lblStorageFull",
                "The storage of this device is full, so the app could not save its files. Free some space and try again."};
    case UserFailure::ProjectsFileTooLarge:
        return {"lblProjectsFileTooLarge", "Your projects file is too large to open. It is left unchanged."};
    }
    return {"", ""};
}

} // namespace

AppManager::AppManager(QObject *parent) : Controller(parent) {}

AppManager *AppManager::find() { return findComponent<AppManager>(QStringLiteral("AppManager")); }

void AppManager::start()
{
    // Failures the user should know of reach the first screen with a dialog.
    QPointer<AppManager> self(this);
    setUserFailureHandler([self](UserFailure kind) {
        if (!self)
            return;
        self->m_pendingNotices.append(kind);
        self->ShowPendingNotices();
    });
    Screens::instance().setStartedHook([self](const QString &) {
        if (self)
            self->ShowPendingNotices();
    });
    m_user = User{};
    if (auto *holder = qobject_cast<QQuickItem *>(parent()))
        Screens::instance().keepAlive(holder);
    PreferenceStore &prefs = PreferenceStore::instance();
    if (prefs.getString(QStringLiteral("CurrentLanguage")).isEmpty())
        prefs.setString(QStringLiteral("CurrentLanguage"), QStringLiteral("us"));
    CurrentLanguage = prefs.getString(QStringLiteral("CurrentLanguage"));
    CheckAndCreateDefaulProject();
    if (LoadScene)
        Screens::instance().open(QStringLiteral("LoginScreen"));
}

AppManager::~AppManager()
{
    setUserFailureHandler({});
    Screens::instance().setStartedHook({});
}

void AppManager::ShowPendingNotices()
{
    if (m_pendingNotices.isEmpty())
        return;
    auto *dialog = findComponent<DialogPanel>(QStringLiteral("pnDialog"));
    if (!dialog)
        return; // kept for the next screen that has one
    QStringList texts;
    for (const UserFailure kind : std::as_const(m_pendingNotices)) {
        const Notice notice = noticeOf(kind);
        const QString key = QString::fromLatin1(notice.key);
        texts.append(textOr(key, QString::fromUtf8(notice.fallback)));
    }
    m_pendingNotices.clear();
    dialog->ShowMessage(texts.join(QLatin1Char('\n')));
}

void AppManager::CheckAndCreateDefaulProject()
{
    const auto folder = DataFolder::path({QStringLiteral("Projects")});
    if (!folder)
        return;
    DataFolder::ensureFolder(*folder);
    if (ProjectsFile::exists())
        return;
    Project project;
    project.Name = QStringLiteral("My Documents");
    Projects = {project};
    // The one projects-file writer, as every projects screen uses.
    if (!ProjectsFile::write(Projects))
        Log::write(QStringLiteral("Default project not written"));
}

void AppManager::ShowRelatedPAVOs(const QString &aProductNumber)
{
    m_ProductNumber = aProductNumber;
    Screens::instance().open(QStringLiteral("PAVO_SearchScene"));
}

void AppManager::SearchProducts(const QString &aSearchData)
{
    m_SearchData = aSearchData;
    Screens::instance().open(QStringLiteral("SearchProductScene"));
}

QString AppManager::ProductsFileName(const QString &language)
{
    return QStringLiteral("Products_") + language + QStringLiteral(".txt");
}

QString AppManager::ApplyCacheRule(const QString &aFolder, const QString &aName, const QString &answer, FeedKind kind)
{
    const QString cached = Classes::LoadDataFile(aFolder, aName);
    if (answer == kFailureMarker)
        return cached;
    // A 200 answer may still be a cut-off body, an error page or null: it must
    // never replace the last good copy.
    if (!acceptFeed(kind, answer, aFolder + QLatin1Char('/') + aName))
        return cached;
    // The fresh answer is what the screens show, also when it cannot be kept
    // (the writer tells the user why).
    if (answer != cached)
        Classes::SaveDataFile(aFolder, aName, answer);
    return answer;
}

void AppManager::SetLanguage(const QString &lang)
{
    CurrentLanguage = lang;
    PreferenceStore::instance().setString(QStringLiteral("CurrentLanguage"), lang);
    LoadProductsData();
}

void AppManager::LoadProductsData(std::function<void()> then)
{
    // Offline nothing would answer: the cached copy is read at once.
    if (!Reachability::isReachable()) {
        ReadProductsData();
        if (then)
            then();
        return;
    }
    // Each answer is stored under the language it was asked for, even when the
    // language changes again before it arrives.
    const QString language = CurrentLanguage;
    startTask(this, JsonHelper::LoadJson(Endpoints::productFeed(language),
                                         OnFileLoadedDelegate(this, [this, language, then](QString data) {
                                             OnProductsDataLoaded(data, language);
                                             if (then)
                                                 then();
                                         })));
}

void AppManager::OnProductsDataLoaded(const QString &RemoteProductsData, const QString &language)
{
    const QString fileName = ProductsFileName(language);
    Log::write(QStringLiteral("filename ") + fileName);
    const QString feed = ApplyCacheRule(QStringLiteral("Products"), fileName, RemoteProductsData, FeedKind::ProductFeed);
    if (language == CurrentLanguage)
        SetProductsData(feed);
    else
        ReadProductsData();
}

void AppManager::ReadProductsData()
{
    SetProductsData(Classes::LoadDataFile(QStringLiteral("Products"), ProductsFileName(CurrentLanguage)));
}

namespace {
// The same text: the same shared buffer (the cheap case), else equal contents.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
} // namespace

void AppManager::SetProductsData(QString data)
{
    ProductsData = std::move(data);
    if (m_records && sameText(m_records->source(), ProductsData))
        return;
    m_readingSource = ProductsData;
    m_reading = Ahead<std::shared_ptr<const ProductRecords>>([text = ProductsData] { return ProductRecords::parse(text); });
}

bool AppManager::recordsInHand() const
{
    return (m_records && sameText(m_records->source(), ProductsData))
           || (m_reading.valid() && sameText(m_readingSource, ProductsData));
}

std::shared_ptr<const ProductRecords> AppManager::productRecords()
{
    if (m_records && sameText(m_records->source(), ProductsData))
        return m_records;
    if (m_reading.valid() && sameText(m_readingSource, ProductsData)) {
        // Waiting for the worker already reading it is never slower than
        // reading it again; one not begun yet leaves it to this thread.
        m_records = m_reading.take();
    } else {
        m_records = ProductRecords::parse(ProductsData);
    }
    m_reading = {};
    m_readingSource.clear();
    return m_records;
}

} // namespace tvx
