/*
 * Runs the start-up sequence of the app against a loopback server and checks what it fetches,
 * caches, shows and logs. The sequence restores the user, then loads the product feed, the
 * contacts and the localization files, and ends by opening the next screen, while the registration
 * form or the welcome panel is up. A test sets up its environment first, then the services, then
 * any answer or cached file of its own, and opens the start-up screen last, because later
 * registrations on the server replace earlier ones. Cached files carry an old time stamp, which
 * tells a kept copy from a rewritten one. The last tests open a long-lived object without the
 * start-up screen to look at language changes and the labelling of screens.
 */
#include "AppManager.h"
#include "FrameLoop.h"
#include "LocalizationFilesManager.h"
#include "LocalizedScene.h"
#include "DataFolder.h"
#include "Log.h"
#include "UserNotice.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "Screens.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestServer.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

// Exposes the localization pass of the screen base to the test.
class LocalizedFixture : public LocalizedScene
{
    Q_OBJECT
public:
    using LocalizedScene::LocalizedScene;
    // Runs Init() and adds no localization pass of its own, so a test decides with apply() when
    // the pass happens.
    void start() override { Init(); }
    void apply() { ApplyLocalization(); }
};

namespace {

// The served and the cached feed have different product names, so a test can tell from "Alpha" or
// "Cached" which of the two was read.
const QByteArray kFeed = R"([{"number":"1001","name":"Alpha","series_id":"1"}])";
const QByteArray kCachedFeed = R"([{"number":"1002","name":"Cached","series_id":"1"}])";
const QByteArray kContacts = R"({"array":[{"Name":"Head office","Telephone":"+44 1"}]})";
// Holds more keys than the Russian file: lblOnlyOld, for one, is found here alone. That shows what
// a label does when the new language has no text for it.
const QByteArray kLocUs = R"({"lblDescription":{"Text":"Description"},"lblOnlyOld":{"Text":"old only"},)"
                          R"("lblRegisterTitle":{"Text":"Sign up"},"lblRich":{"Text":"<b>Rich</b>"},)"
                          R"("lblKeyBenefits":{"Text":"Key benefits"},"lblFirstNameNeeded":{"Text":"First name?"},)"
                          R"("lblWelcome":{"Text":"Hello"}})";
const QByteArray kLocRu = R"({"lblDescription":{"Text":"Описание"},"lblKeyBenefits":{"Text":"Преимущества"}})";

// The outside services of start-up on one loopback server.
struct Services
{
    TestServer server;
    // Kept as the exact bytes served, for comparison with the cached copy and for writing a cache
    // that counts as unchanged.
    QByteArray index;

    Services()
    {
        // Put together at run time, because the language file addresses contain the server's own
        // address, which is not known before the server exists.
        index = "{\"Items\":[{\"FileURL\":\"" + server.url("/files/loc_us.txt").toUtf8()
                + "\",\"Initials\":\"us\"},{\"FileURL\":\"" + server.url("/files/loc_ru.txt").toUtf8()
                + "\",\"Initials\":\"ru\"}]}";
        // Default answers under which start-up succeeds. A test that wants something else
        // registers the same path again after constructing Services.
        server.get("/api/", TestServer::json(kFeed));
        server.get("/Tervoxa_App/Contact/contacts.json", TestServer::json(kContacts));
        server.get("/Tervoxa_App/loc/loc.json", TestServer::json(index));
        server.get("/files/loc_us.txt", TestServer::json(kLocUs));
        server.get("/files/loc_ru.txt", TestServer::json(kLocRu));
        server.on("POST", "/api/v1/contacts", TestServer::json(R"({"id":"400000000000123456","firstName":"Ann"})"));
        // All three hosts lead to the same server, so its request list covers the whole traffic of
        // start-up and can be counted in one place.
        for (const char *host : {"ProductApiHost", "ContentHost", "DeskApiHost"})
            Settings::instance().set(host, server.url());
    }
};

QString file(const TempEnv &env, const QString &relative) { return env.dataDir() + QLatin1Char('/') + relative; }

// An old time stamp shows whether the app rewrote the file.
void write(const QString &path, const QByteArray &bytes)
{
    writeFile(path, bytes);
    // setFileTime() works on an open file, hence the second opening. ReadWrite keeps the bytes
    // just written, whereas WriteOnly on its own would cut the file to nothing.
    QFile f(path);
    // QVERIFY returns from the function it stands in, so a helper using it has to return void, and
    // a failure here ends the helper but not the calling test.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
}

// Both language files cached, the long-lived object, and the screen of
// labels on top of it.
void openLocalizedFixture(ScreenEnv &env)
{
    // The files are in place before anything opens, but nothing loads them here: the labels keep
    // their layout texts until a test calls LoadCurrentLocalizationFile().
    write(file(env, "Loc/txt/loc_us.txt"), kLocUs);
    write(file(env, "Loc/txt/loc_ru.txt"), kLocRu);
    QVERIFY(env.openScreen("FixtureLongLived"));
    stepFrames(1);
    // Opened on top rather than in place of the first screen, so the long-lived object stays among
    // the open screens as well.
    Screens::instance().openOnTop("FixtureLocalized");
    stepFrames(2);
}

// Keeps the start-up screen open: the localization index never arrives.
void holdLocalization(TestServer &server)
{
    // Call it after Services has been constructed, since Services registers a normal answer for
    // the same path and the later registration counts.
    TestServer::Reply hold;
    hold.never = true;
    server.get("/Tervoxa_App/loc/loc.json", hold);
}

// A rewrite moves the time stamp from 2020 to the present. A file that does not exist has no valid
// date, its year is 0, and so it does not pass as untouched.
bool untouched(const QString &path) { return QFileInfo(path).lastModified().date().year() == 2020; }

// The screen start-up asked for: open, or logged as unknown while it is not built yet.
bool reached(const QString &screen)
{
    return Screens::instance().activeScreenName() == screen || Log::contains("Unknown screen: " + screen);
}

bool runStartup(ScreenEnv &env)
{
    // The environment is not used here; the parameter makes the caller have one alive before
    // start-up runs.
    Q_UNUSED(env);
    Screens::instance().open("AppStart");
    // The comma expression steps two more frames after the log line has appeared and still yields
    // true, which gives the next screen time to open. On a timeout the right-hand side is skipped
    // and the result is false.
    return stepUntil([] { return Log::contains(" OnLocalizationsLoaded "); }) && (stepFrames(2), true);
}

// Searches the open screens by object name, so it serves the fixture labels as well as the login
// form. The result is null for an unknown name, and most callers use it without a check.
QQuickItem *loginItem(const char *name) { return qobject_cast<QQuickItem *>(Screens::instance().findObject(name)); }

// Taps the registration form's button.
bool tapRegister()
{
    // Emits the button's clicked signal by name, with no mouse event or position involved. False
    // means that the button was not found or the call failed.
    QObject *button = findNamed(loginItem("LoginScreen"), QStringLiteral("btnRegister"));
    return button && QMetaObject::invokeMethod(button, "clicked");
}

// One downloaded feed with its path on the server, its cache file and a set of answers that must
// all be refused. invalidFeedKeepsTheCachedCopy_data turns each body into a row of its own.
struct BadFeed
{
    const char *name;
    const char *route;
    const char *cache;
    // The word for the feed in the log line "Refused the ... answer", so it must match the app's
    // wording exactly.
    const char *feed;
    QByteArray truncated;
    QByteArray wrongKind;
    QByteArray missingPart; // the right kind without its list
    QByteArray good;        // a valid answer, to be followed by garbage
    QByteArray withoutMembers; // its shape, but a record lacks what the screens read
    QByteArray loose;       // read by Qt's reader, yet no JSON: an unknown escape, a raw control character
};

// The inner array is closed by a brace. Opening and closing signs are still equal in number, two
// pairs of square brackets and one of braces, so counting them would not find the error; the
// nesting has to be followed.
const QByteArray kBadNesting = R"([{"a":[1,2}]])";
const QByteArray kHtmlPage = "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>";

// Per feed: a cut-off answer, one of the other kind, and one of its kind without its list.
QList<BadFeed> badFeeds()
{
    // The values follow the member order of BadFeed. In the product feed the first record is
    // complete and the second has no number, so looking at the first record is not enough. The
    // contacts cut loses exactly the three closing signs, which leaves all the data readable but
    // the document unfinished. The escapes \x and \q do not exist in JSON, and a tab or line break
    // inside a string has to be escaped there.
    return {
        {"products", "/api/", "Products/Products_us.txt", "product feed", kFeed.left(kFeed.size() / 2),
         R"({"number":"1001"})", "\"1001\"", kFeed,
         R"([{"number":"1001","name":"Alpha","series_id":"1"},{"name":"Beta","series_id":"1"}])",
         R"([{"number":"1001","name":"Al\x70ha","series_id":"1"}])"},
        {"contacts", "/Tervoxa_App/Contact/contacts.json", "Contact/contacts.txt", "contacts",
         kContacts.left(kContacts.size() - 3), R"([{"Name":"Head office"}])", R"({"array":{"Name":"x"}})", kContacts,
         R"({"array":[{"Name":"Head office"},{"Name":7,"Telephone":"+44 2"}]})",
         "{\"array\":[{\"Name\":\"Head\toffice\"}]}"},
        {"index", "/Tervoxa_App/loc/loc.json", "Loc/loc.txt", "localization index",
         R"({"Items":[{"FileURL":"http://x/loc_us.t)", R"([{"FileURL":"http://x/loc_us.txt"}])",
         R"({"Items":{"FileURL":"http://x/loc_us.txt"}})", R"({"Items":[]})",
         R"({"Items":[{"Initials":"us"},{"FileURL":"http://x/loc_us.txt","Initials":"us"}]})",
         R"({"Items":[{"FileURL":"http://x/loc_us.txt","Initials":"\q"}]})"},
        {"language file", "/files/loc_us.txt", "Loc/txt/loc_us.txt", "language file", kLocUs.left(40),
         R"([{"lblDescription":"x"}])", "\"Description\"", kLocUs, R"({"lblDescription":"Description"})",
         "{\"lblDescription\":{\"Text\":\"Descrip\ntion\"}}"},
    };
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test. The type has to be registered before a QML
    // fixture that imports it is opened.
    void initTestCase() { qmlRegisterType<LocalizedFixture>("TervoxaStartupFixtures", 1, 0, "LocalizedFixture"); }

    void firstStartOnlineFetchesAndCachesEverything()
    {
        ScreenEnv env;
        Services services;
        QVERIFY(runStartup(env));
        QVERIFY(reached("SeriesSelectionScreen"));
        AppManager *app = AppManager::find();
        QVERIFY(app);
        // Memory and cache file are both compared with the served bytes, so the feed must be
        // stored without being reformatted.
        QCOMPARE(app->ProductsData.toUtf8(), kFeed);
        QCOMPARE(app->ContactsData.toUtf8(), kContacts);
        QCOMPARE(fileBytes(file(env, "Products/Products_us.txt")), kFeed);
        QCOMPARE(fileBytes(file(env, "Contact/contacts.txt")), kContacts);
        QCOMPARE(fileBytes(file(env, "Loc/loc.txt")), services.index);
        QCOMPARE(fileBytes(file(env, "Loc/txt/loc_ru.txt")), kLocRu);
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblDescription"), QStringLiteral("Description"));
        // The product feed is the first request of all, and it names the language; with nothing
        // stored that is "us".
        QCOMPARE(services.server.requests().first().queryValue("desc_id"), QByteArray("us"));
        for (const auto &r : services.server.requests())
            if (r.path.startsWith("/files/"))
                QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(Log::contains("filename Products_us.txt"));
        QVERIFY(Log::contains("m_manager.m_user.m_userAuthorized False"));
        QVERIFY(Log::contains(env.dataDir()));
        // The chain runs in order: data folder, user, feed, contacts, localization, next screen.
        const QStringList log = Log::captured();
        // indexOf() gives -1 for an absent line, which would pass as "earlier". The contains()
        // check on the data folder just above rules that out for the first link, and each further
        // line must then have a larger index, so it is present too.
        QVERIFY(log.indexOf(env.dataDir()) < log.indexOf("m_manager.m_user.m_userAuthorized False"));
        QVERIFY(log.indexOf("m_manager.m_user.m_userAuthorized False") < log.indexOf("filename Products_us.txt"));
        QVERIFY(log.indexOf("filename Products_us.txt") < log.indexOf("LoadContactsData"));
        QVERIFY(log.indexOf("LoadContactsData") < log.indexOf("LoadCurrentLocalizationFile"));
        QVERIFY(log.indexOf("LoadCurrentLocalizationFile") < log.indexOf(" OnLocalizationsLoaded "));
    }

    void secondStartWithUnchangedFeedsRewritesNothing()
    {
        ScreenEnv env;
        Services services;
        // All four files hold the same bytes that the server offers and are dated 2020, so any
        // write, even of equal content, would show.
        write(file(env, "Products/Products_us.txt"), kFeed);
        write(file(env, "Contact/contacts.txt"), kContacts);
        write(file(env, "Loc/loc.txt"), services.index);
        write(file(env, "Loc/txt/loc_us.txt"), kLocUs);
        QVERIFY(runStartup(env));
        QVERIFY(reached("SeriesSelectionScreen"));
        for (const char *path : {"Products/Products_us.txt", "Contact/contacts.txt", "Loc/loc.txt", "Loc/txt/loc_us.txt"})
            QVERIFY2(untouched(file(env, path)), path);
        // An unchanged index is the reason to skip the language files: they are not even
        // requested, and the cached one supplies the texts.
        QCOMPARE(services.server.count("/files/loc_us.txt"), 0);
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblRegisterTitle"), QStringLiteral("Sign up"));
    }

    void offlineStartUsesTheCacheAndOpensProjects()
    {
        ScreenEnv env;
        Services services;
        // The server is running all the same, so the empty request list below shows that start-up
        // did not try, not that its attempts failed.
        Reachability::setOverride(false);
        write(file(env, "Products/Products_us.txt"), "[]");
        write(file(env, "Loc/txt/loc_us.txt"), kLocUs);
        QVERIFY(runStartup(env));
        QVERIFY(services.server.requests().isEmpty());
        QVERIFY(reached("ProjectsManagement"));
        QCOMPARE(AppManager::find()->ProductsData, QStringLiteral("[]"));
        // No contacts file was cached, and that leaves the text empty without stopping the
        // sequence.
        QCOMPARE(AppManager::find()->ContactsData, QString());
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblDescription"), QStringLiteral("Description"));
    }

    // Neither network nor cache: start-up must still reach its last step, with a null localization
    // and the projects screen as the next one.
    void firstStartOfflineStillFinishes()
    {
        ScreenEnv env;
        Reachability::setOverride(false);
        QVERIFY(runStartup(env));
        QVERIFY(Log::contains("No localization file for us"));
        QVERIFY(LocalizationFilesManager::find()->CurrentLocalization().isNull());
        QVERIFY(reached("ProjectsManagement"));
    }

    void failingFeedKeepsTheCachedCopy_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QString>("cache");
        QTest::newRow("products") << QByteArray("/api/") << "Products/Products_us.txt";
        QTest::newRow("contacts") << QByteArray("/Tervoxa_App/Contact/contacts.json") << "Contact/contacts.txt";
    }
    void failingFeedKeepsTheCachedCopy()
    {
        QFETCH(QByteArray, route);
        QFETCH(QString, cache);
        ScreenEnv env;
        Services services;
        services.server.get(route, TestServer::json("oops", 500));
        // The same text serves both rows although it does not have the shape of the contacts. The
        // check of the shape applies to answers from the network; a cached copy is read as it is.
        write(file(env, cache), "[{\"number\":\"cached\"}]");
        QVERIFY(runStartup(env));
        QVERIFY(untouched(file(env, cache)));
        AppManager *app = AppManager::find();
        // Picks the text that belongs to the row, as the other feed was fetched normally and holds
        // the served answer.
        QCOMPARE(cache.startsWith("Products") ? app->ProductsData : app->ContactsData,
                 QStringLiteral("[{\"number\":\"cached\"}]"));
        QVERIFY(Log::containsPart("500"));
        QVERIFY(!Log::containsPart("filename contacts"));
        QVERIFY(reached("SeriesSelectionScreen"));
    }

    // A 200 answer that is not a feed of its kind never replaces the cached copy.
    void invalidFeedKeepsTheCachedCopy_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("feed");
        // Four feeds with ten bodies each make 40 rows, named after feed and kind, such as
        // "contacts truncated".
        for (const BadFeed &f : badFeeds()) {
            const QList<QPair<const char *, QByteArray>> bodies{
                {"truncated", f.truncated}, {"wrong kind", f.wrongKind}, {"without its list", f.missingPart},
                {"null", "null"},           {"HTML page", kHtmlPage},   {"invalid nesting", kBadNesting},
                {"empty", ""},              {"trailing garbage", f.good + "<html>"},
                {"a record without its members", f.withoutMembers}, {"loosely written", f.loose},
            };
            for (const auto &[kind, body] : bodies)
                QTest::addRow("%s %s", f.name, kind) << QByteArray(f.route) << QString::fromLatin1(f.cache) << body
                                                     << QString::fromLatin1(f.feed);
        }
    }
    void invalidFeedKeepsTheCachedCopy()
    {
        QFETCH(QByteArray, route);
        QFETCH(QString, cache);
        QFETCH(QByteArray, body);
        QFETCH(QString, feed);
        ScreenEnv env;
        Services services;
        // Just this one path gets the bad body; the other answers stay valid, and that is why
        // exactly one refusal is expected below.
        services.server.get(route, TestServer::json(body));
        const QByteArray cachedFeed = R"([{"number":"cached"}])";
        const QByteArray cachedContacts = R"({"array":[{"Name":"cached office"}]})";
        // Differs from the served index, so the language files are fetched.
        const QByteArray cachedIndex = R"({"Items":[{"FileURL":"http://127.0.0.1:1/loc_us.txt"}]})";
        const QByteArray cachedLoc = R"({"lblDescription":{"Text":"cached"}})";
        write(file(env, "Products/Products_us.txt"), cachedFeed);
        write(file(env, "Contact/contacts.txt"), cachedContacts);
        write(file(env, "Loc/loc.txt"), cachedIndex);
        write(file(env, "Loc/txt/loc_us.txt"), cachedLoc);
        // Taken from the file that the row is about, so the same comparison fits all four feeds.
        const QByteArray before = fileBytes(file(env, cache));

        QVERIFY(runStartup(env));
        QVERIFY(reached("SeriesSelectionScreen"));
        QCOMPARE(fileBytes(file(env, cache)), before);
        QVERIFY(untouched(file(env, cache)));
        QCOMPARE(Log::count(QStringLiteral("Refused the %1 answer: not a valid feed, %2 stays as it was").arg(feed, cache)),
                 1);
        // The check above looks for the right message. This count makes sure that no other feed
        // was refused alongside it.
        int refusals = 0;
        for (const QString &line : Log::captured())
            refusals += line.startsWith("Refused the ") ? 1 : 0;
        QCOMPARE(refusals, 1);
        // The copies in memory are read back from the files.
        AppManager *app = AppManager::find();
        QCOMPARE(app->ProductsData.toUtf8(), cache.startsWith("Products") ? cachedFeed : kFeed);
        QCOMPARE(app->ContactsData.toUtf8(), cache.startsWith("Contact") ? cachedContacts : kContacts);
        // Both rows of the localization end with the cached text, by different ways: a refused
        // index means that no language file is fetched, and a refused language file leaves its
        // earlier copy in place.
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblDescription"),
                 cache.startsWith("Loc") ? QStringLiteral("cached") : QStringLiteral("Description"));
        if (cache == "Loc/loc.txt")
            QCOMPARE(services.server.count("/files/loc_us.txt"), 0);
    }

    // A host that accepts and never answers ends in the stall limit: start-up
    // goes on with the cached copies.
    void silentHostStillFinishesStartup_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QString>("cache");
        QTest::newRow("product feed") << QByteArray("/api/") << "Products/Products_us.txt";
        QTest::newRow("contacts") << QByteArray("/Tervoxa_App/Contact/contacts.json") << "Contact/contacts.txt";
        // No index is cached in this test, so the row watches the language file: without an index
        // there is nothing to fetch, and the cached texts stay.
        QTest::newRow("index") << QByteArray("/Tervoxa_App/loc/loc.json") << "Loc/txt/loc_us.txt";
        QTest::newRow("language file") << QByteArray("/files/loc_us.txt") << "Loc/txt/loc_us.txt";
    }
    void silentHostStillFinishesStartup()
    {
        QFETCH(QByteArray, route);
        QFETCH(QString, cache);
        ScreenEnv env;
        // Shortens the stall limit so that the silent request gives up quickly; it is set before
        // start-up sends anything.
        Settings::instance().set("StallTimeoutSeconds", "1");
        Services services;
        TestServer::Reply silent;
        silent.never = true;
        services.server.get(route, silent);
        write(file(env, "Products/Products_us.txt"), "[]");
        write(file(env, "Contact/contacts.txt"), kContacts);
        write(file(env, "Loc/txt/loc_us.txt"), kLocUs);
        QVERIFY(runStartup(env));
        QVERIFY(reached("SeriesSelectionScreen"));
        // One request and no more: a stalled host is not asked again during the same start.
        QCOMPARE(services.server.count(route), 1);
        QVERIFY(Log::containsPart("too slow"));
        QVERIFY(untouched(file(env, cache)));
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblDescription"), QStringLiteral("Description"));
    }

    // The language files download off the UI thread: frames go on while one is on its way.
    void languageFilesDoNotHoldTheScreen()
    {
        ScreenEnv env;
        Services services;
        // The normal answer, held back by 300 ms, which leaves room for many frames while the
        // download runs.
        TestServer::Reply late = TestServer::json(kLocUs);
        late.delayMs = 300;
        services.server.get("/files/loc_us.txt", late);
        Screens::instance().open("AppStart");
        QVERIFY(stepUntil([&] { return services.server.count("/files/loc_us.txt") == 1; }));
        // The frame number at the moment the server has received the request; the difference is
        // taken once start-up has finished.
        const quint64 asked = FrameLoop::instance().frameNumber();
        QVERIFY(stepUntil([] { return Log::contains(" OnLocalizationsLoaded "); }));
        // A download on the UI thread would let hardly a frame pass during the 300 ms, so more
        // than ten show that the screen kept running.
        QVERIFY2(FrameLoop::instance().frameNumber() - asked > 10,
                 qPrintable(QString::number(FrameLoop::instance().frameNumber() - asked)));
        QCOMPARE(fileBytes(file(env, "Loc/txt/loc_us.txt")), kLocUs);
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblDescription"), QStringLiteral("Description"));
    }

    // An unwritable data folder is told once, in the first screen with a dialog.
    void unwritableDataFolderIsToldOnScreen()
    {
        ScreenEnv env;
        Reachability::setOverride(false);
        const QString blocker = env.path("blocker");
        // The temporary creates an empty plain file and closes it at the end of the statement. A
        // folder cannot be made below a plain file, so writing fails whatever permissions the test
        // runs with.
        QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
        // Comes after ScreenEnv and before start-up, so that the sequence works with the blocked
        // folder from its first write.
        DataFolder::setRoot(blocker + "/data");
        // The notice is given once, so failures noted by an earlier test could use it up. The call
        // at the end clears what this test has caused, for the tests that follow.
        resetUserFailures();
        QVERIFY(runStartup(env));
        QVERIFY(stepUntil([] { return Screens::instance().activeScreenName() == "ProjectsManagement"; }));
        stepFrames(3);
        QVERIFY(Log::containsPart("Not a directory"));
        QObject *warning = Screens::instance().findObject("txtWarning");
        QVERIFY(warning);
        QCOMPARE(warning->property("text").toString(),
                 QStringLiteral("The app cannot save its files on this device. Check its storage permission and free space."));
        resetUserFailures();
    }

    void indexChangeRule_data()
    {
        QTest::addColumn<QByteArray>("cachedIndex"); // "<missing>": no cached index
        QTest::addColumn<bool>("refetch");
        // The cached index as the language files are fetched ("new": the downloaded one).
        QTest::addColumn<QByteArray>("indexWhileFetching");
        // Without a cached index the new one is still not on disk while the language files are
        // being fetched; it is stored by the end. Were start-up cut off in between, the next start
        // would again find no index and fetch the files.
        QTest::newRow("none") << QByteArray("<missing>") << true << QByteArray("<missing>");
        // A usable but different index is replaced before the fetch, so the language file request
        // already finds the new one on disk.
        QTest::newRow("changed") << QByteArray(R"({"Items":[]})") << true << QByteArray("new");
        // The rule is containment, not equality. This fragment occurs in the downloaded index, so
        // it counts as unchanged: nothing is fetched, and the cached file keeps the fragment.
        QTest::newRow("contained in the new one") << QByteArray("\"Initials\":\"us\"") << false << QByteArray();
        // An empty text is inside every answer: it must not stop updates for good.
        QTest::newRow("empty") << QByteArray("") << true << QByteArray("");
        QTest::newRow("blank") << QByteArray("\n ") << true << QByteArray("\n ");
    }
    void indexChangeRule()
    {
        QFETCH(QByteArray, cachedIndex);
        QFETCH(bool, refetch);
        QFETCH(QByteArray, indexWhileFetching);
        ScreenEnv env;
        Services services;
        const QString indexFile = file(env, "Loc/loc.txt");
        QByteArray seen;
        // Reads the index file at the moment the language file is requested, which is how the
        // order of the two writes becomes visible to the test.
        services.server.on("GET", "/files/loc_us.txt", TestServer::Handler([&](const TestServer::Request &) {
            seen = fileBytes(indexFile);
            return TestServer::json(kLocUs);
        }));
        if (cachedIndex != "<missing>")
            write(indexFile, cachedIndex);
        // Differs from the served text, so the label text at the end tells whether the file was
        // fetched again.
        write(file(env, "Loc/txt/loc_us.txt"), R"({"lblDescription":{"Text":"stale"}})");
        QVERIFY(runStartup(env));
        QCOMPARE(services.server.count("/files/loc_us.txt"), refetch ? 1 : 0);
        // On a refetch the file ends up as the downloaded index in every row, including those that
        // still showed the old content during the fetch.
        QCOMPARE(fileBytes(indexFile), refetch ? services.index : cachedIndex);
        if (refetch)
            QCOMPARE(seen, indexWhileFetching == "new" ? services.index : indexWhileFetching);
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblDescription"),
                 refetch ? QStringLiteral("Description") : QStringLiteral("stale"));
    }

    // One index lists file names of several kinds: two that mean the parent folder, plain and
    // percent-encoded, then a good one, a 404, an empty 204, a name outside the loc_ pattern and a
    // host that stays silent. One bad item must not stop the others.
    void languageFileNamesAndFailures()
    {
        ScreenEnv env;
        Services services;
        QByteArray index = "{\"Items\":[";
        for (const char *path : {"/files/..", "/files/%2e%2e", "/files/loc_us.txt", "/files/loc_ru.txt",
                                 "/files/loc_e.txt", "/files/strings-fr.json", "/files/loc_c.txt"})
            index += "{\"FileURL\":\"" + services.server.url(path).toUtf8() + "\"},";
        // Removes the comma after the last item, which JSON does not allow.
        index.chop(1);
        index += "]}";
        services.server.get("/Tervoxa_App/loc/loc.json", TestServer::json(index));
        services.server.get("/files/loc_ru.txt", TestServer::json("missing", 404));
        services.server.get("/files/loc_e.txt", TestServer::json("", 204));
        const QByteArray french = R"({"lblDescription":{"Text":"Description fr"}})";
        services.server.get("/files/strings-fr.json", TestServer::json(french));
        TestServer::Reply silent;
        silent.never = true;
        services.server.get("/files/loc_c.txt", silent);
        Settings::instance().set("BlockingTimeoutSeconds", "1"); // a silent host must not hold start-up
        // Earlier copies for the three downloads that bring nothing, with a text that no answer
        // contains.
        for (const char *name : {"loc_ru.txt", "loc_e.txt", "loc_c.txt"})
            write(file(env, QStringLiteral("Loc/txt/") + name), "earlier");
        QVERIFY(runStartup(env));
        QVERIFY(Log::contains("Refused unsafe file name: \"..\""));
        QVERIFY(Log::contains("Refused unsafe file name: \"%2e%2e\""));
        // The name is refused before any request goes out, not after the download.
        QCOMPARE(services.server.count("/files/.."), 0);
        QCOMPARE(fileBytes(file(env, "Loc/txt/loc_us.txt")), kLocUs);
        // Whatever the name after the last slash, the file is kept under it.
        QCOMPARE(fileBytes(file(env, "Loc/txt/strings-fr.json")), french);
        // A failed fetch leaves the earlier copy.
        for (const char *name : {"loc_ru.txt", "loc_e.txt", "loc_c.txt"})
            QVERIFY2(untouched(file(env, QStringLiteral("Loc/txt/") + name)), name);
        QVERIFY(Log::contains("Request failed, Response Code : 404 \nResponse Message : "));
        QVERIFY(Log::contains("missing"));
        // A 204 counts as a success without content: it is not logged as a failure, and yet it
        // must not empty the cached file.
        QVERIFY(!Log::containsPart("Response Code : 204"));
    }

    void restoresTheUserFromThePreferences_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("authorized");
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("True") << "True" << true;
        // The stored word is compared without regard to case, and anything absent counts as not
        // authorized.
        QTest::newRow("any case") << "tRUE" << true;
    }
    void restoresTheUserFromThePreferences()
    {
        QFETCH(QString, stored);
        QFETCH(bool, authorized);
        ScreenEnv env;
        Reachability::setOverride(false);
        // For the "missing" row the key is not written at all, so the app's own default is tested.
        if (!stored.isEmpty())
            PreferenceStore::instance().setString("userAuthorized", stored);
        PreferenceStore::instance().setString("userLastName", "Stone");
        QVERIFY(runStartup(env));
        const User &user = AppManager::find()->m_user;
        QCOMPARE(user.m_userAuthorized, authorized);
        QCOMPARE(user.m_userLastName, QStringLiteral("Stone"));
        // A preference that was not stored gives an empty name and does not disturb the others,
        // such as the last name above.
        QCOMPARE(user.m_userFirstName, QString());
    }

    void registration_data()
    {
        QTest::addColumn<QStringList>("form"); // first, last, e-mail, phone
        QTest::addColumn<int>("deskStatus");   // 0: nothing listens
        QTest::addColumn<QByteArray>("deskAnswer");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("registered");
        const QStringList good{"Ann", "Stone", "ann@example.com", "+44 151"};
        const QByteArray created = R"({"id":"400000000000123456","firstName":"Ann"})";
        QTest::newRow("ok") << good << 200 << created << "id 400000000000123456" << true;
        QTest::newRow("no phone") << QStringList{"Ann", "Stone", "ann@example.com", ""} << 200 << created
                                  << "id 400000000000123456" << true;
        // The id has 18 digits and is odd. A double is exact for whole numbers up to 2^53, about
        // 9.0e15, and at this size steps by 64, so reading the number as a double would change its
        // last digits. It has to be read as an integer.
        QTest::newRow("numeric id") << good << 200 << QByteArray(R"({"id":400000000000123457})")
                                    << "id 400000000000123457" << true;
        // Two characters are too few, as "An" is refused and "Ann" accepted. The expected texts
        // repeat the app's log lines exactly, spelling included.
        QTest::newRow("short first") << QStringList{"An", "Stone", "ann@example.com", ""} << 200 << created
                                     << "Fist Name is Needed" << false;
        QTest::newRow("short last") << QStringList{"Ann", "St", "ann@example.com", ""} << 200 << created
                                    << "Last Name is Needed" << false;
        QTest::newRow("short e-mail") << QStringList{"Ann", "Stone", "a@", ""} << 200 << created
                                      << "Email is Needed" << false;
        QTest::newRow("desk fails") << good << 500 << QByteArray("{}")
                                    << "Failed to save user data, check internet connection" << false;
        QTest::newRow("desk unreachable") << good << 0 << QByteArray()
                                          << "Failed to save user data, check internet connection" << false;
        // A portal or a proxy answering for the help desk: 200, but no contact.
        QTest::newRow("page instead of JSON") << good << 200 << QByteArray("<html><body>Sign in</body></html>")
                                              << "Failed to save user data, check internet connection" << false;
        QTest::newRow("empty body") << good << 200 << QByteArray()
                                    << "Failed to save user data, check internet connection" << false;
        QTest::newRow("error object") << good << 200 << QByteArray(R"({"errorCode":"INVALID_DATA"})")
                                      << "Failed to save user data, check internet connection" << false;
        QTest::newRow("empty id") << good << 200 << QByteArray(R"({"id":""})")
                                  << "Failed to save user data, check internet connection" << false;
    }
    void registration()
    {
        QFETCH(QStringList, form);
        QFETCH(int, deskStatus);
        QFETCH(QByteArray, deskAnswer);
        QFETCH(QString, logLine);
        QFETCH(bool, registered);
        ScreenEnv env;
        Services services;
        holdLocalization(services.server); // the start-up screen stays open
        services.server.on("POST", "/api/v1/contacts", TestServer::json(deskAnswer, deskStatus));
        // For status 0 the help desk alone is moved to a closed address; the other services go on
        // answering, so start-up itself is not affected.
        if (deskStatus == 0)
            Settings::instance().set("DeskApiHost", TestServer::closedUrl(QString()));
        Screens::instance().open("AppStart");
        QVERIFY(stepUntil([] { return Screens::instance().activeScreenName() == "LoginScreen"; }));
        // The index is the last thing asked for before the sequence is held, so from here on no
        // request but the registration's own is expected.
        QVERIFY(stepUntil([&] { return services.server.count("/Tervoxa_App/loc/loc.json") == 1; }));
        // Stored after the form has appeared, because a contact id present at start would bring up
        // the welcome panel instead.
        PreferenceStore::instance().setString("userZohoID", "old-id"); // what a failure must leave
        const char *fields[] = {"txtFirstName", "txtLastName", "txtEmail", "txtPhone"};
        for (int i = 0; i < 4; ++i)
            loginItem(fields[i])->setProperty("text", form[i]);
        QVERIFY(tapRegister());
        // The help-desk call runs off the UI thread: frames go on until it answers.
        QVERIFY(stepUntil([&] { return Log::contains(logLine); }));
        stepFrames(1);

        // A log line ending in "is Needed" means that the form turned the entry down itself. In
        // that case nothing may be sent or stored.
        const bool checked = !logLine.endsWith("is Needed");
        // The lambda is called on the spot, so posts is a number. Counting by method leaves out
        // the GET requests of start-up on the same server.
        const auto posts = [&] {
            int n = 0;
            for (const auto &r : services.server.requests())
                n += r.method == "POST" ? 1 : 0;
            return n;
        }();
        QCOMPARE(posts, checked && deskStatus != 0 ? 1 : 0);
        // What was entered is stored before the request, whatever its outcome.
        PreferenceStore &prefs = PreferenceStore::instance();
        const char *keys[] = {"userFirstName", "userLastName", "userEmail", "userPhoneNumber"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(prefs.getString(keys[i]), checked ? form[i] : QString());
        // Stays "False" even after a successful registration; what marks a registered user is the
        // contact id.
        QCOMPARE(prefs.getString("userAuthorized"), checked ? QStringLiteral("False") : QString());
        // mid(3) drops the leading "id " of the log line: "id 400000000000123456" gives
        // "400000000000123456". After a failure the earlier id must still be there.
        QCOMPARE(prefs.getString("userZohoID"), registered ? logLine.mid(3) : QStringLiteral("old-id"));
        QCOMPARE(loginItem("LoginScreen")->isVisible(), !registered);
        QCOMPARE(loginItem("WelcomeScreen")->isVisible(), registered);
        if (registered)
            QCOMPARE(loginItem("txtUsername")->property("text").toString(), form[0] + " " + form[1]);
        else
            QVERIFY(!loginItem("txtFormMessage")->property("text").toString().isEmpty());
        // The phone number travels as "mobile" and is sent even when it is empty, as in the "no
        // phone" row. The registration is the last request because the sequence is held at the
        // index.
        if (checked && deskStatus != 0) {
            const QByteArray body = services.server.requests().last().body;
            QVERIFY2(body.contains("\"mobile\":\"" + form[3].toUtf8() + "\""), body);
        }
    }

    // The form is for a user the help desk does not know yet; a registered
    // user is welcomed by name and never asked again. The sequence moves on
    // either way.
    void formOnlyWithoutAContactId_data()
    {
        QTest::addColumn<QString>("contactId");
        QTest::newRow("registered") << "1480001";
        QTest::newRow("not registered") << "";
    }
    void formOnlyWithoutAContactId()
    {
        QFETCH(QString, contactId);
        ScreenEnv env;
        Services services;
        holdLocalization(services.server);
        // The details are the same in both rows; the contact id alone decides between form and
        // welcome panel.
        PreferenceStore &prefs = PreferenceStore::instance();
        prefs.setString("userFirstName", "Ann");
        prefs.setString("userLastName", "Stone");
        prefs.setString("userEmail", "ann@example.com");
        prefs.setString("userZohoID", contactId);
        Screens::instance().open("AppStart");
        // Reaching the index request shows that the sequence has gone on behind the panel, without
        // waiting for the form.
        QVERIFY(stepUntil([&] { return services.server.count("/Tervoxa_App/loc/loc.json") == 1; }));
        const bool registered = !contactId.isEmpty();
        QCOMPARE(loginItem("LoginScreen")->isVisible(), !registered);
        QCOMPARE(loginItem("WelcomeScreen")->isVisible(), registered);
        if (registered)
            QCOMPARE(loginItem("txtUsername")->property("text").toString(), "Ann Stone");
        else // what was entered before is in the form
            QCOMPARE(loginItem("txtEmail")->property("text").toString(), "ann@example.com");
    }

    // The form is up while the feeds download: it shows the cached language.
    void formShowsTheCachedLanguage()
    {
        ScreenEnv env;
        Services services;
        holdLocalization(services.server);
        write(file(env, "Loc/txt/loc_us.txt"), kLocUs);
        Screens::instance().open("AppStart");
        QVERIFY(stepUntil([&] { return services.server.count("/Tervoxa_App/loc/loc.json") == 1; }));
        auto text = [](const char *name) { return loginItem(name)->property("text").toString(); };
        QCOMPARE(text("lblRegisterTitle"), QStringLiteral("Sign up"));
        // The file says "Hello" for this label. It keeps its layout text because the pass reaches
        // visible labels, and it gets its text when the welcome panel is shown.
        QCOMPARE(text("lblWelcome"), QStringLiteral("Welcome")); // hidden so far

        // The form is still empty, so the tap brings the message about the first name, in the
        // wording of the cached language file.
        QVERIFY(tapRegister());
        QCOMPARE(text("txtFormMessage"), QStringLiteral("First name?"));
        // "Ann" will do for the e-mail as well: the form accepts it although it is no address.
        for (const char *name : {"txtFirstName", "txtLastName", "txtEmail"})
            loginItem(name)->setProperty("text", "Ann");
        QVERIFY(tapRegister());
        QVERIFY(stepUntil([] { return loginItem("WelcomeScreen")->isVisible(); }));
        QCOMPARE(text("lblWelcome"), QStringLiteral("Hello"));
    }

    // The sequence runs on this screen: no control of it may leave the screen
    // before the sequence has moved on by itself.
    void controlsLeaveTheSequenceRunning()
    {
        ScreenEnv env;
        Services services;
        TestServer::Reply slowFeed = TestServer::json(kFeed);
        // Keeps the sequence at the product feed for 500 ms, so the taps below happen while it is
        // still running.
        slowFeed.delayMs = 500;
        services.server.get("/api/", slowFeed);
        Screens::instance().open("AppStart");
        QVERIFY(stepUntil([] { return Screens::instance().activeScreenName() == "LoginScreen"; }));
        stepFrames(2);
        QVERIFY(!Log::contains("LoadContactsData")); // the feed is still on its way

        const auto tapEveryVisibleButton = [] {
            QQuickItem *screen = Screens::instance().openScreens().last();
            // The buttons are found by class name, so no list of names has to be kept and a button
            // added later is tapped too. Hidden ones are skipped, as a user could not reach them.
            for (QObject *o : screen->findChildren<QObject *>())
                if (o->inherits("QQuickAbstractButton") && qobject_cast<QQuickItem *>(o)->isVisible())
                    QMetaObject::invokeMethod(o, "clicked");
        };
        tapEveryVisibleButton(); // the empty form
        const char *fields[] = {"txtFirstName", "txtLastName", "txtEmail"};
        for (const char *name : fields)
            loginItem(name)->setProperty("text", "Ann");
        tapEveryVisibleButton(); // registers
        QVERIFY(stepUntil([] { return loginItem("WelcomeScreen")->isVisible(); }));
        tapEveryVisibleButton(); // the welcome panel

        // Arriving here shows that none of the taps closed the screen and ended the sequence with
        // it; the checks after it show that it lost no data either.
        QVERIFY(stepUntil([] { return Log::contains(" OnLocalizationsLoaded "); }));
        QCOMPARE(AppManager::find()->ProductsData.toUtf8(), kFeed);
        QCOMPARE(AppManager::find()->ContactsData.toUtf8(), kContacts);
        QCOMPARE(LocalizationFilesManager::find()->textFor("lblDescription"), QStringLiteral("Description"));
    }

    void languageChangeStoresEachFeedUnderItsLanguage()
    {
        ScreenEnv env;
        Services services;
        services.server.on("GET", "/api/", TestServer::Handler([](const TestServer::Request &r) {
            TestServer::Reply reply = TestServer::json("[{\"number\":\"1\",\"name\":\"" + r.queryValue("desc_id") + "\"}]");
            // The server answers "ru" after 300 ms and "e" at once, so the two answers come back
            // in the opposite order to the requests.
            reply.delayMs = r.queryValue("desc_id") == "ru" ? 300 : 0; // the first answer arrives last
            return reply;
        }));
        QVERIFY(env.openScreen("FixtureLongLived"));
        stepFrames(1);
        AppManager *app = AppManager::find();
        // Two changes with no frame in between, so both feed requests are on their way at the same
        // time.
        app->SetLanguage("ru");
        app->SetLanguage("e");
        QCOMPARE(PreferenceStore::instance().getString("CurrentLanguage"), QStringLiteral("e"));
        Screens::instance().open("FixtureLocalized"); // the tasks run on the long-lived object
        // Waits for the slower answer; the file for "e" must exist by then.
        QVERIFY(stepUntil([&] { return QFileInfo::exists(file(env, "Products/Products_ru.txt")); }));
        QCOMPARE(fileBytes(file(env, "Products/Products_e.txt")), QByteArray("[{\"number\":\"1\",\"name\":\"e\"}]"));
        QCOMPARE(fileBytes(file(env, "Products/Products_ru.txt")), QByteArray("[{\"number\":\"1\",\"name\":\"ru\"}]"));
        // The late Russian answer goes to its own file but must not replace the feed in memory,
        // which belongs to the language chosen last.
        QCOMPARE(app->ProductsData, QStringLiteral("[{\"number\":\"1\",\"name\":\"e\"}]"));
    }

    // Outside start-up: the cached index as the settings screen reads it, and
    // a language load that does not call the start-up screen's notice.
    void localizationFilesOnAnotherScreen()
    {
        ScreenEnv env;
        QVERIFY(env.openScreen("FixtureLongLived"));
        stepFrames(1);
        LocalizationFilesManager *loc = LocalizationFilesManager::find();
        // Without a cached index the result is empty, and no "FileFound" line is logged.
        QVERIFY(!loc->GetAvailableLocalizationsFile());
        QVERIFY(!Log::containsPart("FileFound at "));

        const QByteArray index = R"({"Items":[{"FileURL":"http://x/loc_us.txt","Initials":"us"}]})";
        write(file(env, "Loc/loc.txt"), index);
        const auto parsed = loc->GetAvailableLocalizationsFile();
        QVERIFY(parsed);
        // The comparison by bytes works because Qt writes the keys of an object in sorted order,
        // and FileURL already stands before Initials in the text above.
        QCOMPARE(parsed->toJson(QJsonDocument::Compact), index);
        const QStringList log = Log::captured();
        const int found = log.indexOf("FileFound at " + file(env, "Loc/loc.txt"));
        QVERIFY(found >= 0);
        // The content is logged on the line right after the path. value() gives an empty string if
        // there is no such line, so the test fails without reading past the end.
        QCOMPARE(log.value(found + 1).toUtf8(), index);

        int notices = 0;
        QObject target;
        // The callback is set to show that it is not called: the start-up screen waits for this
        // notice, and a plain language load must not send it.
        loc->OnLocalizationsReady = FunctionToCall(&target, [&] { ++notices; });
        write(file(env, "Loc/txt/loc_us.txt"), kLocUs);
        loc->LoadCurrentLocalizationFile();
        QCOMPARE(loc->textFor("lblDescription"), QStringLiteral("Description"));
        QCOMPARE(notices, 0);
    }

    void languageChangeWithAFailingFeedKeepsTheCache()
    {
        ScreenEnv env;
        Services services;
        services.server.get("/api/", TestServer::json("down", 503));
        write(file(env, "Products/Products_ru.txt"), "[{\"name\":\"cached ru\"}]");
        QVERIFY(env.openScreen("FixtureLongLived"));
        stepFrames(1);
        AppManager *app = AppManager::find();
        app->SetLanguage("ru");
        // The line is written after the failed answer too, so it can serve as the sign that the
        // refresh is over.
        QVERIFY(stepUntil([] { return Log::contains("filename Products_ru.txt"); }));
        QVERIFY(untouched(file(env, "Products/Products_ru.txt")));
        QCOMPARE(app->ProductsData, QStringLiteral("[{\"name\":\"cached ru\"}]"));
    }

    // However the refresh ends (a new feed, one like the cached copy, a
    // failed answer that keeps the cached copy, offline), the feed it leaves
    // is read into records on a worker before any list asks for them.
    void refreshedFeedIsReadAheadOfTheLists_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("listed");
        // The cached feed has the name "Cached" and the new one "Alpha", so the last column tells
        // which of them the records must come from.
        QTest::newRow("new feed") << 200 << kFeed << true << "Alpha";
        QTest::newRow("same as cached") << 200 << kCachedFeed << true << "Cached";
        QTest::newRow("answer failed") << 503 << QByteArray("down") << true << "Cached";
        QTest::newRow("offline") << 200 << kFeed << false << "Cached";
    }
    void refreshedFeedIsReadAheadOfTheLists()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, online);
        QFETCH(QString, listed);
        ScreenEnv env;
        Services services;
        services.server.get("/api/", TestServer::json(answer, status));
        Reachability::setOverride(online);
        write(file(env, "Products/Products_ru.txt"), kCachedFeed);
        QVERIFY(env.openScreen("FixtureLongLived"));
        stepFrames(1);
        AppManager *app = AppManager::find();
        bool refreshed = false;
        // Set directly and not through SetLanguage(), which would start a refresh of its own; the
        // one below is then the only one to be observed.
        app->CurrentLanguage = "ru";
        app->LoadProductsData([&refreshed] { refreshed = true; });
        QVERIFY(stepUntil([&] { return refreshed; }));
        // Checked before productRecords() is called, so the records must already be there by the
        // time the callback has run.
        QVERIFY(app->recordsInHand());
        const QList<Product> products = app->productRecords()->products();
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().name, listed);
    }

    void labelsAreBoundByObjectName()
    {
        ScreenEnv env;
        openLocalizedFixture(env);
        LocalizedFixture *fixture = nullptr;
        // Keeps the first match and ignores later ones; fixture stays null if the screen has no
        // such controller.
        for (Controller *c : controllersUnder(Screens::instance().openScreens().last()))
            fixture = fixture ? fixture : qobject_cast<LocalizedFixture *>(c);
        QVERIFY(fixture);
        auto text = [](const char *name) { return loginItem(name)->property("text").toString(); };

        fixture->apply(); // nothing loaded yet: no label changes
        QCOMPARE(text("lblDescription"), QStringLiteral("layout description"));
        QCOMPARE(fixture->GetLocalizationForKey("lblDescription"), QString());

        LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
        fixture->apply();
        QCOMPARE(text("lblDescription"), QStringLiteral("Description"));
        // Names are compared with their case: this label differs from the key in its first letter
        // and keeps its layout text.
        QCOMPARE(text("LblDescription"), QStringLiteral("capital"));
        // A rich text label receives its text through the markup property, with the tags left in.
        QCOMPARE(loginItem("lblRich")->property("markup").toString(), QStringLiteral("<b>Rich</b>"));
        // The panel was hidden during the pass, so its label still has the layout text when the
        // panel is shown. The next pass reaches it.
        loginItem("pnHidden")->setVisible(true);
        QCOMPARE(text("lblKeyBenefits"), QStringLiteral("layout benefits"));

        AppManager::find()->CurrentLanguage = "ru";
        LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
        fixture->apply();
        QCOMPARE(text("lblDescription"), QStringLiteral("Описание"));
        QCOMPARE(text("lblKeyBenefits"), QStringLiteral("Преимущества"));
        // The Russian file lacks this key. The label keeps the text it had, while a direct query
        // for the key gives an empty string and not the earlier language's text.
        QCOMPARE(text("lblOnlyOld"), QStringLiteral("old only"));
        QCOMPARE(fixture->GetLocalizationForKey("lblOnlyOld"), QString());

        // A screen on top: one pass relabels the screen below as well.
        Screens::instance().openOnTop("FixtureLocalized");
        stepFrames(2);
        AppManager::find()->CurrentLanguage = "us";
        LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
        LocalizedFixture *top = nullptr;
        for (Controller *c : controllersUnder(Screens::instance().openScreens().last()))
            top = top ? top : qobject_cast<LocalizedFixture *>(c);
        // The same QML screen is now open twice, so this makes sure that the pass is started from
        // the new instance and not from the one below.
        QVERIFY(top && top != fixture);
        top->apply();
        QCOMPARE(Screens::instance().openScreens().size(), 3);
        // Of the three open screens the first is the long-lived object, which has no such label,
        // so mid(1) leaves the two fixtures.
        for (QQuickItem *screen : Screens::instance().openScreens().mid(1))
            QCOMPARE(screen->findChild<QQuickItem *>("lblDescription")->property("text").toString(),
                     QStringLiteral("Description"));
    }

    // A change of language reaches at once the labels hidden at that moment
    // too, so that a panel shown later does not bring back the earlier
    // language; loading the first file is no change and leaves them alone.
    void hiddenLabelsFollowAChangeOfLanguage()
    {
        ScreenEnv env;
        openLocalizedFixture(env);
        // The first load goes from no language to "us", and that does not count as a change;
        // neither does the repeated load below.
        LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
        auto text = [](const char *name) { return loginItem(name)->property("text").toString(); };
        QVERIFY(!loginItem("pnHidden")->isVisible());
        LocalizationFilesManager::find()->LoadCurrentLocalizationFile(); // the same language again
        QCOMPARE(text("lblKeyBenefits"), QStringLiteral("layout benefits"));

        AppManager::find()->CurrentLanguage = "ru";
        LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
        // No apply() has been called in this test: the load itself relabels the screen once the
        // language differs from the one loaded before.
        QCOMPARE(text("lblKeyBenefits"), QStringLiteral("Преимущества"));
        QCOMPARE(text("lblDescription"), QStringLiteral("Описание"));
        // The Russian file has no such key, and the loads of "us" did not touch the labels, so
        // even the text from the layout is still there.
        QCOMPARE(text("lblOnlyOld"), QStringLiteral("layout only-old"));
    }
};

// Qt Test picks the application object according to the Qt modules the test is built with. The moc
// include below belongs to both Q_OBJECT classes defined above, the fixture and the test.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
