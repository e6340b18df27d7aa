#include "AppManager.h"
#include "Classes.h"
#include "ContactSupportSceneManager.h"
#include "Controller.h"
#include "DataFolder.h"
#include "DialogPanel.h"
#include "DeviceServices.h"
#include "FindDistributor.h"
#include "GallerySceneManager.h"
#include "Http.h"
#include "Log.h"
#include "Lookup.h"
#include "Positioning.h"
#include "PreferenceStore.h"
#include "ProductIconManager.h"
#include "InputSearch.h"
#include "ProductSceneManager.h"
#include "ProductSelectionSceneManager.h"
#include "ProjectsFile.h"
#include "SearchManager.h"
#include "Screens.h"
#include "SeriesIconManager.h"
#include "SeriesSelectionSceneManager.h"
#include "Settings.h"
#include "SettingsSceneManager.h"
#include "TestEnv.h"
#include "TicketConversationManager.h"
#include "UISearchResultManager.h"
#include "UiHandles.h"

#include "Services.h"

#include <QDirIterator>
#include <QJsonObject>
#include <QQuickItem>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>

using namespace tvx;
using namespace tvx::test;

// Every host the app uses, broken in each way a network breaks, against the
// real screens: each screen must end in its failure state with no indicator
// left on, the cached files exactly as they were, and nothing may crash.
//
// One healthy demo instance serves everything; for each fault one more
// instance answers every route with it (404, 500, half a body then a closed
// connection, or an answer delayed past the lowered limits), and a silent host
// takes connections and never answers. A row points one host setting at the
// broken one, so every route of that host fails while the rest work. A new
// screen adds a row per host it uses and a scenario that drives it.

namespace {

// The limits are lowered so that a delay past them costs a second.
constexpr int kLimitSeconds = 1;
constexpr int kDelayMs = 2500;

QMap<QString, QByteArray> filesUnder(const QString &root, const QString &skipFolder = QString())
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (!skipFolder.isEmpty() && relative.startsWith(skipFolder + QLatin1Char('/')))
            continue;
        QFile f(path);
        out.insert(relative, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}

bool copyFiles(const QMap<QString, QByteArray> &files, const QString &root)
{
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QString path = root + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// What still tells the user to wait: a visible, running busy indicator, a
// visible loading panel, or a controller whose "loading" property holds.
bool aTileLoading()
{
    for (QQuickItem *root : Screens::instance().openScreens())
        for (Controller *c : root->findChildren<Controller *>())
            if (c->property("loading").toBool())
                return true;
    return false;
}

QStringList indicatorsShown()
{
    QStringList out;
    for (QQuickItem *root : Screens::instance().openScreens()) {
        QList<QQuickItem *> items{root};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            items.append(item->childItems());
            if (!item->isVisible())
                continue;
            if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool())
                out.append(QStringLiteral("a busy indicator on ") + Screens::instance().activeScreenName());
            if (item->objectName().startsWith(QLatin1String("pnLoading")))
                out.append(item->objectName());
        }
        for (Controller *c : controllersUnder(root))
            if (c->property("loading").toBool())
                out.append(QString::fromLatin1(c->metaObject()->className()) + QStringLiteral(" loading"));
    }
    return out;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    tvxdemo::DemoServices m_healthy;
    std::map<QString, std::unique_ptr<tvxdemo::DemoServices>> m_broken; // by fault, started when first needed
    QTcpServer m_silent; // takes connections into its backlog and never answers them
    QMap<QString, QByteArray> m_warmData; // the data folder after one good start-up, pictures aside
    QMap<QString, QByteArray> m_warmPrefs;

    QString contentDir() const { return m_dir.filePath(QStringLiteral("content")); }
    QString iniFile() const { return m_dir.filePath(QStringLiteral("demo.ini")); }

    static bool start(tvxdemo::DemoServices &services, const QString &contentDir, const QStringList &faultArgs)
    {
        QString error;
        const auto options = tvxdemo::parseOptions(faultArgs, &error);
        if (!options) {
            qWarning("fault switch: %s", qPrintable(error));
            return false;
        }
        tvxdemo::Options o = *options;
        o.contentDir = contentDir;
        if (!services.start(o, &error)) {
            qWarning("demo services: %s", qPrintable(error));
            return false;
        }
        return true;
    }

    // The address of `host` on the services broken by `fault`.
    QString brokenHost(const QString &fault, const QString &host)
    {
        if (fault == QLatin1String("silent"))
            return QStringLiteral("http://127.0.0.1:%1").arg(m_silent.serverPort());
        auto &services = m_broken[fault];
        if (!services) {
            services = std::make_unique<tvxdemo::DemoServices>();
            const QStringList args = fault == QLatin1String("drop")    ? QStringList{"--drop", "/*"}
                                     : fault == QLatin1String("delay") ? QStringList{"--delay", "/*=" + QString::number(kDelayMs)}
                                                                       : QStringList{"--fail", "/*=" + fault};
            if (!start(*services, contentDir(), args)) {
                services.reset();
                return QString();
            }
        }
        for (int h = 0; h < tvxdemo::HostCount; ++h)
            if (tvxdemo::hostName(tvxdemo::Host(h)) == host)
                return services->settings().url(tvxdemo::Host(h));
        return QString();
    }

    void useDemoSettings()
    {
        Settings::instance().load(iniFile());
        Settings::instance().set(QStringLiteral("BlockingTimeoutSeconds"), QString::number(kLimitSeconds));
        Settings::instance().set(QStringLiteral("StallTimeoutSeconds"), QString::number(kLimitSeconds));
    }

    static bool startUp()
    {
        Screens::instance().open(QStringLiteral("AppStart"));
        return stepUntil([] { return Screens::instance().activeScreenName() == QLatin1String("SeriesSelectionScreen"); },
                         20000);
    }

    static bool seriesTilesSettled(QList<SeriesIconManager *> *tiles)
    {
        auto *list = openController<SeriesSelectionSceneManager>();
        if (!list)
            return false;
        stepFrames(2); // the list is built and its tiles start
        *tiles = controllersIn<SeriesIconManager>(list->DataContainer);
        return !tiles->isEmpty() && settled();
    }

    static bool becomesActive(const char *screen)
    {
        return stepUntil([screen] { return Screens::instance().activeScreenName() == QLatin1String(screen); });
    }

    // The product list of the first series, its tiles placed.
    static QList<ProductIconManager *> firstSeriesProducts()
    {
        QList<SeriesIconManager *> series;
        if (!seriesTilesSettled(&series))
            return {};
        QObject *button = findNamed(placedItemOf(series.first()), QStringLiteral("btnSeries"));
        if (!button)
            return {};
        QMetaObject::invokeMethod(button, "clicked");
        auto *list = becomesActive("ProductSelectionScreen") ? openController<ProductSelectionSceneManager>() : nullptr;
        if (!list)
            return {};
        stepFrames(2);
        return controllersIn<ProductIconManager>(list->DataContainer);
    }

    static bool settled()
    {
        // Tiles show a still mark while their picture loads, no indicator:
        // their own loading state tells when the picture has been dealt with.
        if (stepUntil([] { return indicatorsShown().isEmpty() && Http::inFlight() == 0 && !aTileLoading(); }, 20000))
            return true;
        qWarning("still waiting: %s; %d requests", qPrintable(indicatorsShown().join(", ")), Http::inFlight());
        return false;
    }

    // Scenarios: each runs its screen into the failure the row sets up and checks its failure state.

    void startUpScenario()
    {
        QVERIFY(startUp());
        QVERIFY(!Screens::instance().openScreenNames().contains(QStringLiteral("LoginScreen")));
        // Each feed is the cached one.
        AppManager *app = AppManager::find();
        QCOMPARE(app->ProductsData, QString::fromUtf8(m_warmData.value(QStringLiteral("Products/Products_us.txt"))));
        QCOMPARE(app->ContactsData, QString::fromUtf8(m_warmData.value(QStringLiteral("Contact/contacts.txt"))));
    }

    void seriesListScenario()
    {
        QVERIFY(startUp());
        QList<SeriesIconManager *> tiles;
        QVERIFY(seriesTilesSettled(&tiles));
        for (SeriesIconManager *tile : tiles)
            QVERIFY2(tile->imThumbnail.overrideSprite().isNull(), qPrintable(tile->txtSeriesName.text()));
    }

    void productListScenario()
    {
        QVERIFY(startUp());
        const QList<ProductIconManager *> tiles = firstSeriesProducts();
        QVERIFY(!tiles.isEmpty());
        QVERIFY(settled());
        for (ProductIconManager *tile : tiles)
            QVERIFY2(tile->imThumbnail.overrideSprite().isNull(), qPrintable(tile->txtProductName.text()));
    }

    void settingsScenario()
    {
        QVERIFY(startUp());
        Screens::instance().open(QStringLiteral("SettingsScene"));
        QVERIFY(stepUntil([] { return openController<SettingsSceneManager>() != nullptr; }));
        stepFrames(2);
        SettingsSceneManager *settings = openController<SettingsSceneManager>();
        const QList<DropdownOption> options = settings->dp_Languages.options();
        const auto russian = std::find_if(options.begin(), options.end(),
                                          [](const DropdownOption &o) { return o.text == QStringLiteral("Русский"); });
        QVERIFY(russian != options.end());
        settings->dp_Languages.setValue(int(russian - options.begin()));
        AppManager *app = AppManager::find();
        QCOMPARE(app->CurrentLanguage, QStringLiteral("ru"));
        stepFrames(2);
        QVERIFY(stepUntil([] { return Http::inFlight() == 0; }, 20000));
        stepFrames(2);
        // The failed feed leaves the cached one of the chosen language in use.
        QCOMPARE(app->ProductsData, QString::fromUtf8(m_warmData.value(QStringLiteral("Products/Products_ru.txt"))));
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("CurrentLanguage")), QStringLiteral("ru"));
    }

    // The product page of the first product: documents, pictures and the site login.
    void productPageScenario()
    {
        QVERIFY(startUp());
        const QList<ProductIconManager *> tiles = firstSeriesProducts();
        QVERIFY(!tiles.isEmpty());
        QMetaObject::invokeMethod(findNamed(placedItemOf(tiles.first()), QStringLiteral("btnProduct")), "clicked");
        QVERIFY(becomesActive("ProductScene"));
        auto *page = openController<ProductSceneManager>();
        QVERIFY(page);
        stepFrames(2);
        QVERIFY(settled());
        stepFrames(20); // past the documents' short wait
        const bool apiBroken = Settings::instance().text(QStringLiteral("ProductApiHost"))
                               != m_healthy.settings().url(tvxdemo::Host::ProductApi);
        // Documents come from the product API, pictures from the media site: each fails alone.
        QCOMPARE(page->FormulationsContainer.count() == 0, apiBroken);
        QCOMPARE(page->dp_Languages.options().isEmpty(), apiBroken);
        // (The media list is asked for a frame after the id lookup: wait for the healthy strip.)
        if (apiBroken)
            QVERIFY(stepUntil([page] { return page->tr_GalleryContainer.count() > 0; }, 20000));
        else
            QCOMPARE(page->tr_GalleryContainer.count(), 0);
        if (apiBroken) {
            // The login answers with the connection message and leaves the flag as it was.
            page->ShowLoginScreen();
            page->txtEmail.setText(QStringLiteral("demo@tervoxa-demo.example"));
            page->txtPassword.setText(QStringLiteral("Demo-2024!"));
            page->SendLoginRequest();
            QVERIFY(settled());
            stepFrames(2);
            QVERIFY(page->m_LoginPanel.isActive());
            QVERIFY(!AppManager::find()->m_user.m_userAuthorized);
            QVERIFY(!page->txtServerResponse.text().isEmpty());
        }
    }

    // The case-study search for a common word with the index broken: the short line instead of results.
    // (Pictures and PDFs come from the addresses the index gives, not from a host setting.)
    void caseStudySearchScenario()
    {
        QVERIFY(startUp());
        Screens::instance().open(QStringLiteral("PAVO_SearchScene"));
        QVERIFY(stepUntil([] { return openController<InputSearch>() != nullptr; }));
        stepFrames(2);
        auto *search = openController<InputSearch>();
        search->SearchInput.setText(QStringLiteral("repair"));
        QVERIFY(settled());
        QVERIFY(search->txtSearchStatus.isActive());
        QCOMPARE(search->DataContainer.count(), 0);
        QCOMPARE(search->txtResultPageAmount.text(), QStringLiteral("0"));
    }

    // The product page's related case studies with the index broken: the heading alone.
    void relatedCaseStudiesScenario()
    {
        QVERIFY(startUp());
        AppManager *app = AppManager::find();
        for (const Product &p : Classes::getJsonArray<Product>(app->ProductsData))
            if (p.number == QLatin1String("1110"))
                app->CurrentProduct = p;
        Screens::instance().openOnTop(QStringLiteral("ProductScene"));
        QVERIFY(stepUntil([] { return openController<ProductSceneManager>() != nullptr; }));
        stepFrames(2);
        QVERIFY(settled());
        stepFrames(20);
        QVERIFY(settled());
        auto *page = openController<ProductSceneManager>();
        QCOMPARE(page->DataContainer.count(), 1);
        QCOMPARE(page->DataContainer.placedItems().constFirst()->objectName(), QStringLiteral("RelatedPAVOsHeading"));
    }

    void galleryScenario()
    {
        QVERIFY(startUp());
        Screens::instance().open(QStringLiteral("GalleryScene"));
        QVERIFY(stepUntil([] { return openController<GallerySceneManager>() != nullptr; }));
        GallerySceneManager *gallery = openController<GallerySceneManager>();
        stepFrames(2);
        QVERIFY(settled());
        stepFrames(10); // past the wait before the grid is built
        QVERIFY(gallery->MyTickets().isEmpty());
        QVERIFY(!gallery->pnImageViewer.isActive());
    }

    void ticketsScenario()
    {
        QVERIFY(startUp());
        AppManager *app = AppManager::find();
        app->m_user.m_userFirstName = QStringLiteral("Alex");
        app->m_user.m_userLastName = QStringLiteral("Morgan");
        app->m_user.m_userEmail = QStringLiteral("alex.morgan@example.com");
        app->m_user.m_userZohoID = QStringLiteral("408765000000010001");
        Screens::instance().open(QStringLiteral("TicketsScreen"));
        QVERIFY(stepUntil([] { return openController<ContactSupportSceneManager>() != nullptr; }));
        stepFrames(2);
        QVERIFY(settled());
        auto *tickets = openController<ContactSupportSceneManager>();
        QVERIFY(tickets->MyTickets.isEmpty());
        QVERIFY(tickets->txtTicketsMessage.text().contains(QLatin1String("could not be fetched")));
        // A ticket opened anyway: the conversation comes up empty and sends nothing.
        tickets->ShowTicketDetail(DeskTicket{"408765000000010002", {}});
        QVERIFY(settled());
        QVERIFY(tickets->m_convManager->MyTickets.isEmpty());
        QVERIFY(tickets->m_convManager->ticketId().isEmpty());
    }

    void distributorsScenario()
    {
        QVERIFY(startUp());
        auto location = std::make_unique<ScriptedLocationService>();
        location->fix = {53.3925f, -2.983f, 10, 5, 1766485800};
        DeviceServices::setLocation(std::move(location));
        Screens::instance().open(QStringLiteral("FindDistributorScene"));
        QVERIFY(stepUntil([] { return openController<FindDistributor>() != nullptr; }));
        stepFrames(2);
        QVERIFY(settled());
        auto *finder = openController<FindDistributor>();
        QVERIFY(finder->MyDistributors.isEmpty());
        QVERIFY(finder->MyLocation.text().startsWith(QLatin1String("Location: ")));
        QVERIFY(!finder->txtSavedList.isActive()); // no list was ever kept
        QVERIFY(!QFileInfo::exists(FindDistributor::savedListPath()));
    }

    // A product search handed over from the navigation bar: results listed, their pictures not.
    void productSearchScenario()
    {
        QVERIFY(startUp());
        AppManager::find()->SearchProducts(QStringLiteral("paste"));
        QVERIFY(stepUntil([] {
            auto *search = openController<SearchManager>();
            return search && search->searched();
        }));
        auto *search = openController<SearchManager>();
        stepFrames(2);
        const QList<UISearchResultManager *> results = controllersIn<UISearchResultManager>(search->DataContainer);
        QVERIFY(!results.isEmpty());
        QVERIFY(settled());
        // The results show no spinner of their own: their loading state is what ends.
        QVERIFY(stepUntil([&] {
            return std::none_of(results.begin(), results.end(), [](UISearchResultManager *r) { return r->loading(); });
        }));
        for (UISearchResultManager *result : results) {
            QVERIFY2(result->im_ProdImage.overrideSprite().isNull(), qPrintable(result->txtName.text()));
            QVERIFY(!result->loading());
        }
        QVERIFY(!search->LoadingScreen.isActive());
    }


    // The data folder as a warm one, each feed an older copy than the demo's,
    // so that start-up has a new one to write for each; the projects file
    // and the preferences as a user left them.
    QMap<QString, QByteArray> olderData() const
    {
        QMap<QString, QByteArray> data = m_warmData;
        data[QStringLiteral("Products/Products_us.txt")] = "[]";
        data[QStringLiteral("Contact/contacts.txt")] = "{\"array\":[]}";
        data[QStringLiteral("Loc/loc.txt")] = "{\"Items\":[]}";
        data[QStringLiteral("Projects/projects.txt")] =
            "{\"array\":[{\"Name\":\"My Documents\",\"Description\":\"\",\"ImageURL\":\"\",\"Items\":[]},"
            "{\"Name\":\"Pump hall\",\"Description\":\"\",\"ImageURL\":\"\",\"Items\":[]}]}";
        return data;
    }

    // Start-up, a change of language and a new project, with every write
    // failing as on a full disk; then the projects screen, where the notice
    // waits. Gives the notices shown.
    static QStringList runOnAFullDisk()
    {
        if (!startUp())
            return {QStringLiteral("start-up did not reach the series list")};
        AppManager *app = AppManager::find();
        app->SetLanguage(QStringLiteral("ru"));
        if (!stepUntil([] { return Http::inFlight() == 0; }))
            return {QStringLiteral("the feed of the language did not end")};
        QList<Project> projects = ProjectsFile::read();
        projects.append(Project{QStringLiteral("Never stored"), {}, {}, {}});
        if (ProjectsFile::write(projects))
            return {QStringLiteral("a projects write reported success")};
        Screens::instance().open(QStringLiteral("ProjectsManagement"));
        if (!becomesActive("ProjectsManagement"))
            return {QStringLiteral("the projects screen did not open")};
        stepFrames(3);
        QStringList shown;
        if (auto *dialog = findComponent<DialogPanel>(QStringLiteral("pnDialog"));
            dialog && dialog->anim.state() == QLatin1String("PanelIn"))
            shown = dialog->txtWarning.text().split(QLatin1Char('\n'));
        return shown;
    }

    // Nothing of what was there is lost or cut, nothing is left beside it,
    // the log names each file with the system's reason, the user is told
    // once, in words of a full storage, and the catalogue holds the feed
    // that arrived.
    void checkNothingLost(const QString &dataDir, const QString &prefsFile, const QMap<QString, QByteArray> &data,
                          const QMap<QString, QByteArray> &prefs, const QStringList &shown)
    {
        const QMap<QString, QByteArray> now = filesUnder(dataDir, QStringLiteral("img"));
        QCOMPARE(now.keys(), data.keys());
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" holds ") + QString::fromUtf8(now.value(it.key()).left(80))));
        for (auto it = prefs.constBegin(); it != prefs.constEnd(); ++it)
            QCOMPARE(filesUnder(QFileInfo(prefsFile).absolutePath(), QStringLiteral("data")).value(it.key()), it.value());
        QVERIFY(!prefs.first().isEmpty());
        for (const char *file : {"Products/Products_us.txt", "Contact/contacts.txt", "Loc/loc.txt", "Loc/txt/loc_us.txt",
                                 "Projects/projects.txt"})
            QVERIFY2(Log::contains(QStringLiteral("Cannot write file ") + dataDir + QLatin1Char('/') + QLatin1String(file)
                                   + QStringLiteral(": No space left on device")),
                     file);
        QVERIFY(Log::contains(QStringLiteral("Preference \"CurrentLanguage\" not stored in ") + prefsFile
                              + QStringLiteral(": No space left on device")));
        QCOMPARE(shown, QStringList{QStringLiteral("The storage of this device is full, so the app could not save its "
                                                   "files. Free some space and try again.")});
        QVERIFY(AppManager::find()->ContactsData.contains(QLatin1String("\"array\"")));
        QVERIFY(AppManager::find()->ContactsData != QLatin1String("{\"array\":[]}"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(start(m_healthy, contentDir(), {}));
        QString error;
        QVERIFY2(m_healthy.settings().writeIni(iniFile(), &error), qPrintable(error));
        QVERIFY(m_silent.listen(QHostAddress::LocalHost));

        // A warm cache: one good start-up, and the Russian feed fetched once.
        ScreenEnv env;
        useDemoSettings();
        QVERIFY(startUp());
        AppManager *app = AppManager::find();
        for (const char *language : {"ru", "us"}) {
            app->SetLanguage(QString::fromLatin1(language));
            QVERIFY(stepUntil([&] { return Http::inFlight() == 0 && app->ProductsData.contains(QLatin1String("\"number\"")); }));
        }
        Screens::instance().open(QStringLiteral("SettingsScene"));
        stepFrames(3);
        QVERIFY(stepUntil([] { return Http::inFlight() == 0; }));
        m_warmData = filesUnder(env.dataDir(), QStringLiteral("img"));
        // The preference file's folder holds the data folder too: not its pictures.
        m_warmPrefs = filesUnder(QFileInfo(env.prefsFile()).absolutePath(), QFileInfo(env.dataDir()).fileName());
        QVERIFY(m_warmData.contains(QStringLiteral("Loc/loc.txt")));
        QVERIFY(m_warmData.contains(QStringLiteral("Loc/txt/loc_ru.txt")));
        QVERIFY(m_warmData.contains(QStringLiteral("Products/Products_ru.txt")));
        QVERIFY(m_warmData.contains(QStringLiteral("Contact/contacts.txt")));
    }


    // A full disk under every file the app owns, through the writer's seam:
    // no room for a byte, or no room when the bytes reach the disk.
    void aFullDiskLosesNothing_data()
    {
        QTest::addColumn<int>("failingWrite");
        QTest::addColumn<bool>("failFlush");
        QTest::newRow("no room for a byte") << 1 << false;
        QTest::newRow("no room at the flush") << 0 << true;
    }
    void aFullDiskLosesNothing()
    {
        QFETCH(int, failingWrite);
        QFETCH(bool, failFlush);
        ScreenEnv env;
        const QMap<QString, QByteArray> data = olderData();
        const QMap<QString, QByteArray> prefs{{QFileInfo(env.prefsFile()).fileName(), m_warmPrefs.value(QFileInfo(env.prefsFile()).fileName())}};
        QVERIFY(copyFiles(prefs, QFileInfo(env.prefsFile()).absolutePath()));
        QVERIFY(copyFiles(data, env.dataDir()));
        PreferenceStore::instance().open(env.prefsFile());
        useDemoSettings();
        DataFolder::setWriteFault(DataFolder::WriteFault{failingWrite, failFlush, ENOSPC});
        const QStringList shown = runOnAFullDisk();
        DataFolder::setWriteFault(std::nullopt);
        checkNothingLost(env.dataDir(), env.prefsFile(), data, prefs, shown);
    }

    // The same on a small real file system filled to its last block, where
    // the test may mount one.
    void aFullFileSystemLosesNothing()
    {
        ScreenEnv env;
        const QString disk = env.path(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: ") + QString::fromLocal8Bit(strerror(errno))));
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH); });
        const QString dataDir = disk + QStringLiteral("/data");
        const QString prefsFile = disk + QStringLiteral("/prefs.ini");
        const QMap<QString, QByteArray> data = olderData();
        const QMap<QString, QByteArray> prefs{{QStringLiteral("prefs.ini"), m_warmPrefs.value(QFileInfo(env.prefsFile()).fileName())}};
        QVERIFY(copyFiles(prefs, disk));
        QVERIFY(copyFiles(data, dataDir));
        DataFolder::setRoot(dataDir);
        PreferenceStore::instance().open(prefsFile);
        useDemoSettings();
        // The rest of the file system taken, to its last block.
        {
            QFile filler(disk + QStringLiteral("/data/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            QVERIFY(filler.write("f", 1) != 1);
        }
        QMap<QString, QByteArray> withFiller = data;
        withFiller.insert(QStringLiteral("filler"), filesUnder(dataDir).value(QStringLiteral("filler")));
        const QStringList shown = runOnAFullDisk();
        checkNothingLost(dataDir, prefsFile, withFiller, prefs, shown);
    }

    // A data folder that cannot be written at the first start: the catalogue
    // holds the feed that arrived, and the user is told why nothing is kept.
    void anUnwritableDataFolderStillShowsTheCatalogue()
    {
        ScreenEnv env;
        useDemoSettings();
        // A plain file where the folder should be: no write goes through, for root too.
        const QString blocker = env.path(QStringLiteral("blocker"));
        QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
        DataFolder::setRoot(blocker + QStringLiteral("/data"));
        QVERIFY(startUp());
        AppManager *app = AppManager::find();
        QVERIFY(app->ProductsData.contains(QLatin1String("\"number\"")));
        QVERIFY(app->ContactsData.contains(QLatin1String("\"array\"")));
        QList<SeriesIconManager *> tiles;
        QVERIFY(seriesTilesSettled(&tiles));
        QVERIFY(!tiles.isEmpty());
        QVERIFY(Log::containsPart(QStringLiteral("Cannot write file ") + blocker + QStringLiteral("/data/Products/Products_us.txt: Not a directory")));
        Screens::instance().open(QStringLiteral("ProjectsManagement"));
        QVERIFY(becomesActive("ProjectsManagement"));
        stepFrames(3);
        auto *dialog = findComponent<DialogPanel>(QStringLiteral("pnDialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->txtWarning.text().contains(
            QStringLiteral("The app cannot save its files on this device. Check its storage permission and free space.")));
    }

    void screenEndsInItsFailureState_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("host"); // the host setting pointed at the broken services
        QTest::addColumn<QString>("fault"); // 404, 500, drop, delay, silent

        const std::pair<const char *, const char *> uses[] = {
            {"start-up", "ProductApiHost"},       // product feed
            {"start-up", "ContentHost"},          // localization index and files, contacts
            {"series list", "ProductMediaHost"},  // picture lookups and pictures
            {"product list", "ProductMediaHost"}, // picture lookups and pictures
            {"settings", "ProductApiHost"},       // the feed of the chosen language
            {"product page", "ProductApiHost"},   // documents, their PDFs, the site login
            {"product page", "ProductMediaHost"}, // the picture strip
            {"case-study search", "SearchHost"},  // the case-study index
            {"related case studies", "SearchHost"},
            {"gallery", "GalleryMediaHost"},      // the media list and its pictures
            {"tickets", "DeskApiHost"},           // ticket list, details, conversation
            {"distributors", "DistributorApiHost"}, // the locator
            {"product search", "ProductMediaHost"}, // the results' picture lookups and pictures
        };
        for (const auto &[screen, host] : uses)
            for (const char *fault : {"404", "500", "drop", "delay", "silent"})
                QTest::addRow("%s, %s %s", screen, host, fault) << screen << host << fault;
    }

    void screenEndsInItsFailureState()
    {
        QFETCH(QString, screen);
        QFETCH(QString, host);
        QFETCH(QString, fault);
        const QString broken = brokenHost(fault, host);
        QVERIFY(!broken.isEmpty());

        ScreenEnv env;
        QVERIFY(copyFiles(m_warmData, env.dataDir()));
        QVERIFY(copyFiles(m_warmPrefs, QFileInfo(env.prefsFile()).absolutePath()));
        PreferenceStore::instance().open(env.prefsFile());
        useDemoSettings();
        Settings::instance().set(host == QLatin1String("SearchHost") ? QStringLiteral("SearchHostTemplate") : host, broken);

        using Scenario = void (TestFaults::*)();
        const QHash<QString, Scenario> scenarios{{QStringLiteral("start-up"), &TestFaults::startUpScenario},
                                                 {QStringLiteral("series list"), &TestFaults::seriesListScenario},
                                                 {QStringLiteral("product list"), &TestFaults::productListScenario},
                                                 {QStringLiteral("settings"), &TestFaults::settingsScenario},
                                                 {QStringLiteral("product page"), &TestFaults::productPageScenario},
                                                 {QStringLiteral("case-study search"), &TestFaults::caseStudySearchScenario},
                                                 {QStringLiteral("related case studies"), &TestFaults::relatedCaseStudiesScenario},
                                                 {QStringLiteral("gallery"), &TestFaults::galleryScenario},
                                                 {QStringLiteral("tickets"), &TestFaults::ticketsScenario},
                                                 {QStringLiteral("distributors"), &TestFaults::distributorsScenario},
                                                 {QStringLiteral("product search"), &TestFaults::productSearchScenario}};
        QVERIFY2(scenarios.contains(screen), "no scenario for this screen");
        (this->*scenarios.value(screen))();
        if (QTest::currentTestFailed())
            return;

        // (The start-up screen is gone; the list it opened has only begun its pictures.)
        const QStringList left = indicatorsShown();
        QVERIFY2(left.isEmpty() || screen == QLatin1String("start-up"), qPrintable(left.join(", ")));
        QVERIFY(Controller::bindingErrors().isEmpty());
        // The cached files are byte for byte what they were; no picture was kept.
        const QMap<QString, QByteArray> now = filesUnder(env.dataDir());
        for (auto it = m_warmData.constBegin(); it != m_warmData.constEnd(); ++it)
            QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key()));
        // (Pictures come from the media site: with only the product API broken they are kept.)
        if (screen != QLatin1String("start-up") && host == QLatin1String("ProductMediaHost"))
            QCOMPARE(filesUnder(env.dataDir() + "/img").keys(), QStringList());
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
