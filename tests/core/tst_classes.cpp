/*
 * Checks the text storage, language mapping and PDF viewing functions of Classes against a
 * temporary data folder and recorders of the platform calls. Qt Test runs init() before each test
 * row and cleanup() after it, so a row starts with a new environment and m_root pointing at its
 * data folder. The storage tests write through Classes and then look at the disk and the log
 * directly. The viewing tests give a recorder away to AndroidBridge or DeviceServices and keep a
 * raw pointer to it, which may be read only while that recorder is still installed.
 */
#include "AndroidBridge.h"
#include "Classes.h"
#include "DataFolder.h"
#include "DeviceServices.h"
#include "Log.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <optional>
#include <QtTest>

using namespace tvx;

class TestClasses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadCreatesFolderAndGivesEmptyText();
    void saveReplacesAndLoadsBack();
    void nestedFolder();
    void hostileNames_data();
    void hostileNames();
    void siblingOfDataFolderIsOutside();
    void realLanguage_data();
    void realLanguage();
    void viewRequest_data();
    void viewRequest();
    void viewRequestReleasesWhenAStepFails_data();
    void viewRequestReleasesWhenAStepFails();
    void desktopShowsFileWithPdfHandler();

private:
    std::optional<test::TempEnv> m_env;
    QString m_root;
};

void TestClasses::init()
{
    m_env.emplace();
    m_root = m_env->dataDir();
}

void TestClasses::cleanup()
{
    // The bridge is process-wide, so a recorder left installed would answer the next test; passing
    // null goes back to the default one.
    AndroidBridge::setInstance(nullptr);
    m_env.reset();
}

void TestClasses::loadCreatesFolderAndGivesEmptyText()
{
    // A missing file reads as empty text and is not created, yet the folder that would hold it is.
    // QCOMPARE treats a null and an empty QString as equal, so either result passes.
    QCOMPARE(Classes::LoadDataFile(QStringLiteral("Contact"), QStringLiteral("contacts.txt")), QString());
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Contact")).isDir());
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/Contact/contacts.txt")));
}

void TestClasses::saveReplacesAndLoadsBack()
{
    // The first text is 13 bytes and the second 6, so a save that overwrote without truncating
    // would leave the tail of the first behind and fail the byte comparison.
    Classes::SaveDataFile(QStringLiteral("Products"), QStringLiteral("Products_us.txt"), QStringLiteral("first, longer"));
    Classes::SaveDataFile(QStringLiteral("Products"), QStringLiteral("Products_us.txt"), QStringLiteral("[\"é\"]"));
    const QString path = m_root + QStringLiteral("/Products/Products_us.txt");
    QCOMPARE(*DataFolder::readBytes(path), QByteArray("[\"\xC3\xA9\"]"));
    QCOMPARE(Classes::LoadDataFile(QStringLiteral("Products"), QStringLiteral("Products_us.txt")),
             QStringLiteral("[\"é\"]"));
    // A byte-order mark written by someone else is dropped on reading.
    QVERIFY(DataFolder::writeBytes(path, "\xEF\xBB\xBFok"));
    QCOMPARE(Classes::LoadDataFile(QStringLiteral("Products"), QStringLiteral("Products_us.txt")), QStringLiteral("ok"));
}

void TestClasses::nestedFolder()
{
    Classes::SaveDataFile(QStringLiteral("Loc/txt"), QStringLiteral("loc_us.txt"), QStringLiteral("{}"));
    QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/Loc/txt/loc_us.txt")));
    QCOMPARE(Classes::LoadDataFile(QStringLiteral("Loc/txt"), QStringLiteral("loc_us.txt")), QStringLiteral("{}"));
}

void TestClasses::hostileNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("empty name") << "Loc" << "";
    QTest::newRow("dot") << "Loc" << ".";
    QTest::newRow("dot dot") << "Loc" << "..";
    QTest::newRow("slash") << "Loc" << "../../etc/passwd";
    QTest::newRow("backslash") << "Loc" << "..\\x.txt";
    // The length is passed because the text has a NUL at index 1: without it the conversion would
    // stop there and the row would test the harmless name "a".
    QTest::newRow("nul") << "Loc" << QString::fromUtf16(u"a\0b.txt", 7);
    QTest::newRow("encoded dot dot") << "Loc" << "%2e%2e";
    QTest::newRow("encoded slash") << "Loc" << "a%2Fb.txt";
    // One decoding turns this into "%2e%2e" and a second into "..", so a check that decodes only
    // once would miss it.
    QTest::newRow("double-encoded dot dot") << "Loc" << "%252e%252e";
    QTest::newRow("encoded nul") << "Loc" << "a%00.txt";
    QTest::newRow("folder going up") << "../Loc" << "x.txt";
    QTest::newRow("folder absolute") << "/tmp" << "x.txt";
    QTest::newRow("empty folder") << "" << "x.txt";
}

void TestClasses::hostileNames()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    Classes::SaveDataFile(folder, name, QStringLiteral("payload"));
    // Looked up before the load, so a refusal logged by LoadDataFile in this row cannot pass for
    // one from SaveDataFile.
    QVERIFY(Log::containsPart(QStringLiteral("Refused")));
    QCOMPARE(Classes::LoadDataFile(folder, name), QString());
    // Nothing was written anywhere, inside the data folder or beside it.
    QStringList written = test::filesUnder(m_env->path(QString()));
    // The settings file belongs to the environment and not to the save, so it is taken off the
    // list; removeAll does nothing if it was not written.
    written.removeAll(QFileInfo(m_env->prefsFile()).fileName());
    QCOMPARE(written, QStringList());
}

void TestClasses::siblingOfDataFolderIsOutside()
{
    // The sibling's path begins with the same characters as the data folder's, so a prefix
    // comparison without the separator would accept it. The folder itself does not count as inside
    // either.
    QVERIFY(!DataFolder::isInside(m_root + QStringLiteral("-evil/x.txt")));
    QVERIFY(!DataFolder::isInside(m_root));
    QVERIFY(DataFolder::isInside(m_root + QStringLiteral("/x.txt")));
}

void TestClasses::realLanguage_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("index");
    // The codes are case-sensitive: "el" gives "es", while "EL" matches nothing and falls back to
    // "en", as "de" and the empty code do.
    const QList<std::pair<const char *, const char *>> table{
        {"us", "en"}, {"uk", "en"}, {"e", "es"},  {"el", "es"}, {"p", "pt"}, {"pl", "pt"},
        {"ru", "ru"}, {"c", "cn"},  {"US", "en"}, {"EL", "en"}, {"de", "en"}, {"", "en"},
    };
    for (const auto &[app, index] : table)
        QTest::newRow(*app ? app : "empty") << QString::fromLatin1(app) << QString::fromLatin1(index);
}

void TestClasses::realLanguage()
{
    QFETCH(QString, app);
    QFETCH(QString, index);
    QCOMPARE(Classes::GetRealLanguageISO(app), index);
}

void TestClasses::viewRequest_data()
{
    QTest::addColumn<int>("sdk");
    QTest::addColumn<QStringList>("addressSteps");
    QTest::addColumn<QString>("address");

    // The two rows sit on either side of the switch: up to 23 the address comes from the file
    // itself, from 24 on from a content provider, which takes the application context as an
    // additional step.
    QTest::newRow("version 23: file address") << 23 << QStringList{"uriFromFile"} << "file:///d/PAVO/12/a.pdf";
    QTest::newRow("version 24: content address")
        << 24 << QStringList{"applicationContext", "getUriForFile tervoxa_authorities"}
        << "content://tervoxa_authorities/d/PAVO/12/a.pdf";
}

void TestClasses::viewRequest()
{
    QFETCH(int, sdk);
    QFETCH(QStringList, addressSteps);
    QFETCH(QString, address);
    auto owned = std::make_unique<RecordingAndroidBridge>(sdk);
    // Taken before the move, since owned is null afterwards. The recorder now belongs to
    // AndroidBridge, and the pointer holds until cleanup() replaces it.
    RecordingAndroidBridge *bridge = owned.get();
    AndroidBridge::setInstance(std::move(owned));

    QVERIFY(Classes::OpenFileAndroid(QStringLiteral("/d/PAVO/12/a.pdf")));

    QStringList expected{"newIntent", "currentActivity", "addFlags FLAG_GRANT_READ_URI_PERMISSION",
                         "setAction ACTION_VIEW", "sdkInt", "newFile /d/PAVO/12/a.pdf"};
    expected << addressSteps << QStringLiteral("setDataAndType ") + address + QStringLiteral(" application/pdf")
             << "startActivity";
    // Only the start of the list is compared, because release entries follow it: 9 calls for
    // version 23, and 10 for version 24 with its additional address step.
    QCOMPARE(bridge->calls.mid(0, expected.size()), expected);
    // Everything made is released, the request last.
    QCOMPARE(bridge->calls.last(), QStringLiteral("release Intent"));
    QCOMPARE(bridge->liveObjects(), QStringList());
    QVERIFY(Log::captured().isEmpty());

    // The other name does the same.
    bridge->calls.clear();
    // With the record emptied, the second run starts at index 0 again and the same prefix
    // comparison applies.
    QVERIFY(Classes::OpenPDFFile(QStringLiteral("/d/PAVO/12/a.pdf")));
    QCOMPARE(bridge->calls.mid(0, expected.size()), expected);
}

void TestClasses::viewRequestReleasesWhenAStepFails_data()
{
    QTest::addColumn<QString>("failAt");
    // These are the steps of the content address route, so the test uses version 30; uriFromFile
    // would not be reached there.
    for (const char *step : {"newIntent", "currentActivity", "addFlags", "setAction", "newFile", "applicationContext",
                             "getUriForFile", "setDataAndType", "startActivity"})
        QTest::newRow(step) << QString::fromLatin1(step);
}

void TestClasses::viewRequestReleasesWhenAStepFails()
{
    QFETCH(QString, failAt);
    auto owned = std::make_unique<RecordingAndroidBridge>(30);
    RecordingAndroidBridge *bridge = owned.get();
    bridge->failAt = failAt;
    AndroidBridge::setInstance(std::move(owned));

    QVERIFY(!Classes::OpenFileAndroid(QStringLiteral("/d/1111/1/TDS/a.pdf")));
    QCOMPARE(bridge->liveObjects(), QStringList());
    // When newIntent itself fails there is no request to release, so the last entry is checked
    // only for the later steps.
    if (failAt != QLatin1String("newIntent"))
        QCOMPARE(bridge->calls.last(), QStringLiteral("release Intent"));
    // A failure must stop the sequence before the viewer is started. The one exception is the row
    // in which startActivity is the failing call, as the attempt may itself be recorded.
    QVERIFY(!bridge->calls.contains(QStringLiteral("startActivity")) || failAt == QLatin1String("startActivity"));
    QVERIFY(Log::contains(QStringLiteral("Could not show the PDF file /d/1111/1/TDS/a.pdf")));
}

void TestClasses::desktopShowsFileWithPdfHandler()
{
    auto viewer = std::make_unique<RecordingPdfViewRequest>();
    RecordingPdfViewRequest *recorded = viewer.get();
    DeviceServices::setPdfViewRequest(std::move(viewer));
    AndroidBridge::setInstance(nullptr); // the default bridge of this build
    const QString path = m_root + QStringLiteral("/PAVO/12/a b.pdf");
    QVERIFY(Classes::OpenFileAndroid(path));
    // Exactly one request is expected, with the path unchanged: the blank in "a b.pdf" must not
    // arrive as "%20".
    QCOMPARE(recorded->viewed, QStringList{path});
}

QTEST_GUILESS_MAIN(TestClasses)
#include "tst_classes.moc"
