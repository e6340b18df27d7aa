/*
 * Checks what the platform services leave behind: bytes and modes on disk, lines in the log,
 * failures told to the user, and pixels of a sprite. Tests that touch files or shared services
 * start with a TempEnv, which supplies a data folder and preference file of their own. DataFolder,
 * PreferenceStore, Settings, Log, Reachability and the user failure handler hold process-wide
 * state, so a test that changes a fault, handler, root or limit puts it back. Many checks read the
 * file itself or compare the complete list of captured lines, so one extra log line is enough to
 * fail them.
 */
#include "DataFolder.h"
#include "DeviceServices.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "Runtime.h"
#include "Settings.h"
#include "SpriteImage.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "UserNotice.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

using namespace tvx;

namespace {

// What the item hands its texture, one pixel in the middle (tint applied).
QColor paintedPixel(SpriteImage &item)
{
    const QImage shown = item.shownPicture();
    // The middle is taken by integer division, so a picture of 4 by 3 is read at (2, 1). The
    // picture must not be empty, since there would be no valid pixel to read.
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

} // namespace

// Functions ending in _data fill the table for the test of the same name, which then runs once per
// row with a fresh TempEnv where it uses one.
class TestServices : public QObject
{
    Q_OBJECT

private slots:
    // The folders feeds/new do not exist beforehand, so the write also has to create the missing
    // part of the path.
    void textIsWrittenWithoutAByteOrderMark()
    {
        test::TempEnv env;
        const QString path = env.dataDir() + "/feeds/new/list.json";
        QVERIFY(DataFolder::writeText(path, QStringLiteral("Gr\u00fc\u00dfe")));
        // The two umlaut-style letters become the byte pairs C3 BC and C3 9F. The literal is split
        // before the last e because a hex escape would otherwise take that letter as one more
        // digit.
        QCOMPARE(test::fileBytes(path), QByteArray("Gr\xC3\xBC\xC3\x9F" "e"));
    }

    void textIsReadWithOrWithoutAByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString text = QStringLiteral("[\"Gr\u00fc\u00dfe\"]");
        QTest::newRow("plain") << text.toUtf8() << text;
        QTest::newRow("with a mark") << "\xEF\xBB\xBF" + text.toUtf8() << text;
        // A file holding nothing but the mark counts as empty text; the mark must not come through
        // as a character.
        QTest::newRow("a mark only") << QByteArray("\xEF\xBB\xBF") << QString();
    }
    // The mark is dropped from the front if present, so both spellings of a file give the same
    // string.
    void textIsReadWithOrWithoutAByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        test::TempEnv env;
        const QString path = env.dataDir() + "/t.json";
        test::writeFile(path, bytes);
        QCOMPARE(DataFolder::readText(path), text);
    }

    // Both writes replace a file atomically: the synced one (feeds, projects)
    // and the one that does not wait for the disk (cached pictures, checked
    // whole whenever they are read).
    void replacingAFileIsAtomic_data()
    {
        QTest::addColumn<bool>("toDisk");
        // The column selects the write call: writeBytes for true, writeBytesQuietly without
        // syncing for false.
        QTest::newRow("synced") << true;
        QTest::newRow("cached copy") << false;
    }
    void replacingAFileIsAtomic()
    {
        QFETCH(bool, toDisk);
        test::TempEnv env;
        const QString path = env.dataDir() + "/projects.json";
        // Brings both calls to one meaning. writeBytes returns success as a bool, while
        // writeBytesQuietly returns the failure line, which is empty when the write went well.
        auto write = [&](const QByteArray &bytes) {
            return toDisk ? DataFolder::writeBytes(path, bytes) : DataFolder::writeBytesQuietly(path, bytes, false).isEmpty();
        };
        QVERIFY(write("old"));
        // Opened before the second write so that this handle stays on the old file's data when the
        // name starts to point at the new one.
        QFile reader(path);
        QVERIFY(reader.open(QIODevice::ReadOnly));

        QVERIFY(write("new"));
        // Renamed over, not rewritten in place: a reader of the old file still
        // sees it whole, and no temporary file is left behind.
        QCOMPARE(reader.readAll(), QByteArray("old"));
        QCOMPARE(DataFolder::readText(path), QStringLiteral("new"));
        // Hidden files are listed too, because a temporary file with a leading dot would otherwise
        // go unnoticed.
        QCOMPARE(QDir(env.dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"projects.json"});
    }

    // Blocks a write by putting a plain file where the path needs a folder. The failed call must
    // log one line and leave the blocking file's text alone.
    void aWriteThatCannotHappenIsLoggedOnce()
    {
        test::TempEnv env;
        const QString blocker = env.dataDir() + "/feeds";
        QVERIFY(DataFolder::writeText(blocker, "a file where a folder should be"));
        QVERIFY(!DataFolder::writeText(blocker + "/list.json", "[]"));
        QCOMPARE(Log::captured().size(), 1);
        QVERIFY(Log::captured().first().startsWith("Cannot write file " + blocker + "/list.json"));
        QCOMPARE(DataFolder::readText(blocker), QStringLiteral("a file where a folder should be"));

        // A worker's write only hands back the line; the UI thread reports it.
        Log::clearCapture();
        // The quiet call touches neither the log nor the user, which is why its result has to be
        // passed to reportWriteFailure; if it is dropped, the failure is lost.
        const QString failure = DataFolder::writeBytesQuietly(blocker + "/img_0.png", "x", false);
        QVERIFY(failure.startsWith("Cannot write file " + blocker + "/img_0.png: "));
        QVERIFY(Log::captured().isEmpty());
        DataFolder::reportWriteFailure(failure);
        QCOMPARE(Log::captured(), QStringList{failure});
    }

    // A full disk at each step of the write: the old file stays byte for
    // byte, nothing is left beside it, the line names the file and the cause,
    // and the user is told once, as a full storage.
    void aFullDiskLeavesTheOldFile_data()
    {
        QTest::addColumn<bool>("toDisk");
        // Number of the write call that fails, counted from 1; 0 lets the writes pass so that the
        // flush can be the step that fails.
        QTest::addColumn<int>("failingWrite");
        QTest::addColumn<bool>("failFlush");
        QTest::addColumn<int>("size");
        for (const bool toDisk : {true, false}) {
            const char *kind = toDisk ? "synced" : "cached copy";
            QTest::addRow("%s, small file, first write", kind) << toDisk << 1 << false << 700;
            QTest::addRow("%s, small file, flush", kind) << toDisk << 0 << true << 700;
            // 3 << 20 is 3145728 bytes, large enough that the data goes out in more than one
            // write. The failure then comes when part of the new content is already on disk.
            QTest::addRow("%s, large file, second write", kind) << toDisk << 2 << false << (3 << 20);
        }
    }
    void aFullDiskLeavesTheOldFile()
    {
        QFETCH(bool, toDisk);
        QFETCH(int, failingWrite);
        QFETCH(bool, failFlush);
        QFETCH(int, size);
        test::TempEnv env;
        QList<UserFailure> told;
        // The handler keeps a reference to the local list, so it must be removed before this
        // function returns.
        setUserFailureHandler([&](UserFailure kind) { told.append(kind); });
        const QString path = env.dataDir() + "/Projects/projects.txt";
        const QByteArray old = "{\"array\":[{\"Name\":\"My Documents\"}]}";
        QVERIFY(DataFolder::writeBytes(path, old));

        // The fault stays in force until it is cleared, so both attempts below run into it.
        DataFolder::setWriteFault(DataFolder::WriteFault{failingWrite, failFlush, ENOSPC});
        // Two failures of the same kind separate the two channels: the log gets a line each time,
        // giving 2, while the user is told once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString failure = DataFolder::writeBytesQuietly(path, QByteArray(size, 'x'), toDisk);
            QCOMPARE(failure, "Cannot write file " + path + ": No space left on device");
            DataFolder::reportWriteFailure(failure);
        }
        // Fault and handler are taken away before the remaining checks, because a failed QCOMPARE
        // leaves the function at once.
        DataFolder::setWriteFault(std::nullopt);
        setUserFailureHandler({});

        QCOMPARE(test::fileBytes(path), old);
        QCOMPARE(QDir(env.dataDir() + "/Projects").entryList(QDir::Files | QDir::Hidden), QStringList{"projects.txt"});
        QCOMPARE(Log::captured().size(), 2);
        QCOMPARE(told, QList<UserFailure>{UserFailure::StorageFull});
        // Once the disk has room again the same write goes through.
        QVERIFY(DataFolder::writeBytes(path, "[]"));
        // Shows that an earlier failure leaves nothing behind that blocks later writes to the same
        // path.
        QCOMPARE(test::fileBytes(path), QByteArray("[]"));
    }

    // What the app writes is the user's alone: files, the data folder and the
    // preference file, also when they were there before with wider modes.
    void filesAreReadableByTheUserAlone()
    {
        test::TempEnv env;
        // Masks the file type out of st_mode and keeps the permission bits. A file that cannot be
        // examined gives -1, which matches no expected mode.
        auto mode = [](const QString &path) {
            struct stat st{};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        // The modes are set explicitly so that the starting point does not depend on the umask of
        // whoever runs the test.
        QVERIFY(::chmod(QFile::encodeName(env.dataDir()).constData(), 0755) == 0);
        test::writeFile(env.prefsFile(), "[General]\nCurrentLanguage=ru\n");
        QVERIFY(::chmod(QFile::encodeName(env.prefsFile()).constData(), 0644) == 0);
        // Taking over an existing folder narrows it from 0755 to 0700, and opening the existing
        // preference file narrows that from 0644 to 0600, with its content kept.
        DataFolder::setRoot(env.dataDir());
        PreferenceStore::instance().open(env.prefsFile());
        QCOMPARE(mode(env.dataDir()), 0700);
        QCOMPARE(mode(env.prefsFile()), 0600);
        QCOMPARE(PreferenceStore::instance().getString("CurrentLanguage"), QStringLiteral("ru"));

        const QString fresh = env.path("fresh/data");
        // The other half of the rule: a root that does not exist yet is created, already with the
        // narrow mode.
        DataFolder::setRoot(fresh);
        QCOMPARE(mode(fresh), 0700);
        const QString newPrefs = env.path("fresh/prefs.ini");
        PreferenceStore::instance().open(newPrefs);
        // The new preference file is checked after a value is stored, since that is when it is
        // certain to exist.
        PreferenceStore::instance().setString("userEmail", "ann@example.com");
        QCOMPARE(mode(newPrefs), 0600);
        QVERIFY(DataFolder::writeText(fresh + "/Contact/contacts.txt", "{}"));
        QCOMPARE(mode(fresh + "/Contact/contacts.txt"), 0600);
        // Later code must not go on using the second root, so the shared one is set back.
        DataFolder::setRoot(env.dataDir());
    }

    // readBytes keeps the two cases apart through std::optional: no value for a missing file, an
    // empty array for an empty one. readText does not, and gives an empty string for a missing
    // file.
    void missingFileHasNoBytesAnEmptyOneHasEmptyBytes()
    {
        test::TempEnv env;
        const QString empty = env.dataDir() + "/empty.bin";
        QVERIFY(DataFolder::writeBytes(empty, QByteArray()));
        const auto present = DataFolder::readBytes(empty);
        QVERIFY(present.has_value());
        QVERIFY(present->isEmpty());
        QVERIFY(!DataFolder::readBytes(env.dataDir() + "/missing.bin").has_value());
        QCOMPARE(DataFolder::readText(env.dataDir() + "/missing.txt"), QString());
    }

    // A name may become one path component only if it is not empty, is neither one dot nor two,
    // and holds no separator or NUL, even after percent-decoding it repeatedly.
    void namesFromRemoteValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("product number") << QStringLiteral("10234") << true;
        QTest::newRow("file name") << QStringLiteral("data sheet.v2.pdf") << true;
        // Decoding is used for judging alone. This name passes because it decodes to A, and the
        // path then contains %41 as it was given.
        QTest::newRow("percent that decodes to a letter") << QStringLiteral("%41") << true;
        QTest::newRow("a lone percent") << QStringLiteral("100%") << true;
        // Three dots are an ordinary file name; just one dot and two dots have a meaning in a
        // path.
        QTest::newRow("three dots") << QStringLiteral("...") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow(".") << QStringLiteral(".") << false;
        QTest::newRow("..") << QStringLiteral("..") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        QTest::newRow("NUL") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
        QTest::newRow("encoded ..") << QStringLiteral("%2e%2e") << false;
        QTest::newRow("encoded .. upper case") << QStringLiteral("%2E%2E") << false;
        QTest::newRow("half encoded ..") << QStringLiteral(".%2e") << false;
        QTest::newRow("encoded slash") << QStringLiteral("%2F") << false;
        QTest::newRow("encoded backslash") << QStringLiteral("a%5cb") << false;
        QTest::newRow("encoded NUL") << QStringLiteral("a%00") << false;
        // One round of decoding is not enough here: %252e%252e becomes %2e%2e, and the next round
        // gives two dots.
        QTest::newRow("double encoded ..") << QStringLiteral("%252e%252e") << false;
        // Takes three rounds: a%25252Fb, a%252Fb, a%2Fb and at last a/b, which holds a separator.
        QTest::newRow("triple encoded slash") << QStringLiteral("a%25252Fb") << false;
        QTest::newRow("dot dot encoded slash") << QStringLiteral("..%2f") << false;
    }
    // isSafeName and path must agree on every row. path gives no value for a refused name, so
    // callers have to look before using it.
    void namesFromRemoteValues()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        test::TempEnv env;
        QCOMPARE(DataFolder::isSafeName(name), safe);
        const std::optional<QString> path = DataFolder::path({QStringLiteral("docs"), name});
        QCOMPARE(path.has_value(), safe);
        if (safe)
            QCOMPARE(*path, DataFolder::root() + "/docs/" + name);
        // Two calls judge the name but a refusal leaves a single line, so asking isSafeName and
        // then building the path does not report it twice.
        QCOMPARE(Log::captured().size(), safe ? 0 : 1);
    }

    // The test is strict: something below the root counts as inside, the root itself does not,
    // with or without a final slash.
    void insideTheDataFolder_data()
    {
        QTest::addColumn<QString>("path"); // "<root>" stands for the data folder
        QTest::addColumn<bool>("inside");
        QTest::newRow("a file") << QStringLiteral("<root>/a.json") << true;
        QTest::newRow("in a subfolder") << QStringLiteral("<root>/docs/a.pdf") << true;
        QTest::newRow("the folder itself") << QStringLiteral("<root>") << false;
        QTest::newRow("the folder with a slash") << QStringLiteral("<root>/") << false;
        QTest::newRow("its parent") << QStringLiteral("<root>/..") << false;
        // The dots are resolved before comparing: docs and the first pair cancel out, and the
        // second pair leaves the root, so x lies beside it.
        QTest::newRow("up and out") << QStringLiteral("<root>/docs/../../x") << false;
        // Comparing the bare prefix would accept this path; the match has to end at a slash.
        QTest::newRow("a sibling sharing the prefix") << QStringLiteral("<root>-evil/a.json") << false;
        QTest::newRow("elsewhere") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("relative") << QStringLiteral("a.json") << false;
    }
    void insideTheDataFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        test::TempEnv env;
        // The root differs from run to run, so the rows carry a placeholder that is filled in
        // here.
        QCOMPARE(DataFolder::isInside(path.replace("<root>", DataFolder::root())), inside);
    }

    // The values are picked for characters that the ini format gives a meaning to, so each must be
    // escaped or quoted to come back unchanged.
    void preferenceWritesReachTheFileAtOnce_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("en");
        // An unquoted comma makes QSettings read a list of strings instead of one string.
        QTest::newRow("comma") << QStringLiteral("a,b");
        // Spaces at either end of an unquoted ini value are dropped on reading, so they need
        // quotes to survive.
        QTest::newRow("spaces around") << QStringLiteral("  padded ");
        QTest::newRow("non-ASCII") << QStringLiteral("Gr\u00fc\u00dfe \u4e2d\u6587");
        QTest::newRow("line break") << QStringLiteral("two\nlines");
        // QSettings uses this opening for values it has serialised, and doubles a leading at sign
        // to mark plain text.
        QTest::newRow("variant-like") << QStringLiteral("@Variant(x)");
        QTest::newRow("at signs") << QStringLiteral("@@a@");
        QTest::newRow("quotes and backslashes") << QStringLiteral("say \"hi\" \\ C:\\dir\\");
        QTest::newRow("separators") << QStringLiteral("a;b=c, d");
        // Hex escapes in an ini value have no fixed length, so a control character followed by f
        // or 0 would swallow that character unless it is written with care. The literal is split
        // for the same reason in C++.
        QTest::newRow("controls before hex digits") << QStringLiteral("a\tb\x01" "f\x1f" "0 \r\n");
        // The length is passed because the string holds a NUL as its second character, and reading
        // up to a terminator would leave just x. The characters are x, NUL, 1 and y.
        QTest::newRow("NUL before a digit") << QString::fromUtf16(u"x\0" "1y", 4);
        QTest::newRow("brackets and hash") << QStringLiteral("[General] #not a comment");
        // One character that takes two UTF-16 units, so both halves have to be written and read
        // together.
        QTest::newRow("outside the BMP") << QString::fromUtf16(u"\U0001F600 ok");
        // An empty value is still a stored value: the key must exist afterwards.
        QTest::newRow("empty") << QString();
    }
    // Takes each value through three readers: the raw bytes, Qt's own ini parser, and the store
    // after opening the file again.
    void preferenceWritesReachTheFileAtOnce()
    {
        QFETCH(QString, value);
        test::TempEnv env;
        PreferenceStore &store = PreferenceStore::instance();
        store.setString("LanguageSelected", value);
        // Settings objects of one process share unsaved changes: look at the file itself.
        QVERIFY(test::fileBytes(env.prefsFile()).contains("LanguageSelected="));
        {
            // A separate QSettings shows that the escaping follows the format Qt reads, not merely
            // one that the store can undo by itself.
            const QSettings fresh(env.prefsFile(), QSettings::IniFormat);
            QVERIFY(fresh.contains("LanguageSelected"));
            QCOMPARE(fresh.value("LanguageSelected").toString(), value);
        }
        // Opening again makes the store answer from the file rather than from what it still holds
        // in memory.
        store.open(env.prefsFile());
        QVERIFY(store.hasKey("LanguageSelected"));
        QCOMPARE(store.getString("LanguageSelected"), value);

        store.remove("LanguageSelected");
        // Removal reaches the file without a separate save, just as setting does. The equals sign
        // is part of the search so that the key is matched as an entry.
        QVERIFY(!test::fileBytes(env.prefsFile()).contains("LanguageSelected="));
    }

    // Keys that are not plain names, in groups too, read back as written, and
    // what another version left in the file is kept by a later write.
    void preferenceKeysAndGroupsReadBack()
    {
        test::TempEnv env;
        // Written by hand before the store opens it, with one entry outside any group from the
        // caller's view and one in a group that the test never sets.
        test::writeFile(env.prefsFile(), "[General]\nkept=old\n\n[Window]\nsize=3\n");
        PreferenceStore &store = PreferenceStore::instance();
        store.open(env.prefsFile());
        // Spaces and letters beyond ASCII must be encoded in a key. General/inner is a case of its
        // own: in the ini format the General section holds the ungrouped keys, so a group really
        // called General must be kept apart from it.
        const QStringList keys{"user Name", "caf\u00e9", "\u4e2d", "dotted.key_1-2", "General/inner", "a/b/c"};
        for (const QString &key : keys)
            store.setString(key, "v:" + key);
        const QSettings fresh(env.prefsFile(), QSettings::IniFormat);
        for (const QString &key : keys)
            QCOMPARE(fresh.value(key).toString(), "v:" + key);
        // An entry of the General section is addressed by its bare name, while one from Window
        // needs the group in front.
        QCOMPARE(fresh.value("kept").toString(), QStringLiteral("old"));
        QCOMPARE(fresh.value("Window/size").toString(), QStringLiteral("3"));
    }

    // A full disk while storing a preference: the file keeps the preferences
    // stored before, the line tells why, the user is told of a full storage.
    void aFullDiskKeepsTheStoredPreferences()
    {
        test::TempEnv env;
        QList<UserFailure> told;
        setUserFailureHandler([&](UserFailure kind) { told.append(kind); });
        PreferenceStore &store = PreferenceStore::instance();
        store.setString("userEmail", "ann@example.com");
        // The bytes are kept for comparison because a file that was rewritten with the same
        // meaning would still be a changed file.
        const QByteArray before = test::fileBytes(env.prefsFile());
        // Makes the first write call fail, so the new preference set cannot reach the disk.
        DataFolder::setWriteFault(DataFolder::WriteFault{1, false, ENOSPC});
        store.setString("CurrentLanguage", "ru");
        DataFolder::setWriteFault(std::nullopt);
        setUserFailureHandler({});
        QCOMPARE(test::fileBytes(env.prefsFile()), before);
        // The line names the key but not the value, so what the user typed does not end up in the
        // log.
        QCOMPARE(Log::captured(), QStringList{"Preference \"CurrentLanguage\" not stored in " + env.prefsFile()
                                              + ": No space left on device"});
        QCOMPARE(told, QList<UserFailure>{UserFailure::StorageFull});
        // After reopening, the earlier preference is read from the untouched file.
        store.open(env.prefsFile());
        QCOMPARE(store.getString("userEmail"), QStringLiteral("ann@example.com"));
    }

    // A zero or negative value would mean "no time-out" / "no cap" to libcurl.
    void unusableNumbersFallBackToTheDefaults_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<qint64>("cap");
        // The cap is 67108864 bytes, or 64 MiB, and the time-out default in the rows is 30
        // seconds.
        constexpr qint64 defaultCap = 64ll * 1024 * 1024;
        QTest::newRow("usable") << QStringLiteral("7") << 7 << qint64(7);
        QTest::newRow("zero") << QStringLiteral("0") << 30 << defaultCap;
        QTest::newRow("negative") << QStringLiteral("-5") << 30 << defaultCap;
        QTest::newRow("not a number") << QStringLiteral("soon") << 30 << defaultCap;
        // An empty setting counts as not set to anything usable, the same as text that is no
        // number.
        QTest::newRow("empty") << QString() << 30 << defaultCap;
    }
    // Puts the same text into both settings and reads each through its typed getter, which does
    // the parsing and the falling back. A usable 7 comes back as 7 from both.
    void unusableNumbersFallBackToTheDefaults()
    {
        QFETCH(QString, value);
        QFETCH(int, timeout);
        QFETCH(qint64, cap);
        test::TempEnv env;
        Settings::instance().set("BlockingTimeoutSeconds", value);
        Settings::instance().set("MaxBodyBytes", value);
        QCOMPARE(Settings::instance().blockingTimeoutSeconds(), timeout);
        QCOMPARE(Settings::instance().maxBodyBytes(), cap);
    }

    // A config file given in the options wins over the one named by the environment variable, and
    // either is laid over the built-in values rather than replacing them.
    void configFileFromTheEnvironmentOrTheCommandLine()
    {
        test::TempEnv env;
        test::writeFile(env.path("env.ini"), "[General]\nContentHost=http://127.0.0.1:7001\n");
        test::writeFile(env.path("cli.ini"), "[General]\nContentHost=http://127.0.0.1:7002\n");
        // Read before any Runtime exists, so it is the value that a file without this key must
        // leave in place.
        const QString defaultProductHost = Settings::instance().text("ProductApiHost");
        qputenv("TERVOXA_CONFIG", env.path("env.ini").toLocal8Bit());
        RuntimeOptions options;
        options.dataDir = env.dataDir();
        options.prefsFile = env.prefsFile();
        options.realTime = false;
        {
            Runtime runtime(options);
            QCOMPARE(Settings::instance().text("ContentHost"), QStringLiteral("http://127.0.0.1:7001"));
            QCOMPARE(Settings::instance().text("ProductApiHost"), defaultProductHost);
        }
        // The variable is still set at this point, so the second Runtime has both files to choose
        // from.
        options.configFile = env.path("cli.ini");
        {
            Runtime runtime(options);
            QCOMPARE(Settings::instance().text("ContentHost"), QStringLiteral("http://127.0.0.1:7002"));
        }
        qunsetenv("TERVOXA_CONFIG");
        // Both the variable and Settings outlive the test; loading again after the variable is
        // gone drops the hosts read from the two files.
        Settings::instance().load();
    }

    // A secret must be recognised in the log line however it was re-encoded on its way: percent,
    // form, JSON or HTML escapes, several of them on top of each other, or a change of case.
    void secretsNeverReachTheLog_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("secret"); // empty: the compiled-in value
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("tail");      // ends the logged line
        QTest::addColumn<QString>("shownTail"); // how it reaches the sinks
        const QString keyLike = QStringLiteral("Qx7/tK+2mW9=");
        const QString none;
        QTest::newRow("as it is") << "sKy" << keyLike << keyLike << none << none;
        QTest::newRow("fully encoded") << "sKy" << keyLike << QString::fromLatin1(QUrl::toPercentEncoding(keyLike))
                                       << none << none;
        QTest::newRow("encoded in lower case") << "sKy" << keyLike << QStringLiteral("Qx7%2ftK%2b2mW9%3d") << none
                                               << none;
        QTest::newRow("partly encoded, as a query") << "sIV" << keyLike << QStringLiteral("Qx7/tK+2mW9%3D") << none
                                                    << none;
        QTest::newRow("compiled-in key") << "apiKey" << QString() << QString() << none << none;
        // Echoed back inside a JSON error body, or upper- or lower-cased by a server.
        QTest::newRow("JSON slash escape") << "sKy" << keyLike << QStringLiteral("Qx7\\/tK+2mW9=") << none << none;
        QTest::newRow("JSON unicode escapes") << "sKy" << keyLike << QStringLiteral("Qx7\\u002ftK\\u002B2mW9\\u003d")
                                              << none << none;
        QTest::newRow("letters escaped too") << "sIV" << keyLike << QStringLiteral("\\u0051x\\u0037/tK+2mW9=") << none
                                             << none;
        QTest::newRow("JSON quote and backslash escapes") << "sKy" << QStringLiteral("Qx7\"tK\\2mW9=")
                                                          << QStringLiteral("Qx7\\\"tK\\\\2mW9=") << none << none;
        // Many backslashes: each may be one character or a two-character escape.
        const QString slashes = QString(24, QLatin1Char('\\')) + QStringLiteral("\"tK");
        QTest::newRow("backslashes and a quote, JSON-escaped")
            << "sKy" << slashes << QString(48, QLatin1Char('\\')) + QStringLiteral("\\\"tK") << none << none;
        const QString quoted = QStringLiteral("Qx7\"tK\\2 mW9=");
        // Form encoding writes a space as a plus sign, which must match the space without breaking
        // secrets that contain a real plus.
        QTest::newRow("form-encoded") << "sKy" << quoted << QStringLiteral("Qx7%22tK%5C2+mW9%3D") << none << none;
        // Two layers: the quote first becomes backslash and quote, then %5C%22. Undoing a single
        // layer would leave a backslash that is not in the secret.
        QTest::newRow("escaped, then percent-encoded")
            << "sKy" << quoted << QStringLiteral("Qx7%5C%22tK%5c%5C2%20mW9=") << none << none;
        // Escaping twice turns a quote into three backslashes and a quote, and one backslash into
        // four.
        QTest::newRow("JSON inside a JSON string")
            << "sKy" << quoted << QStringLiteral("Qx7\\\\\\\"tK\\\\\\\\2 mW9=") << none << none;
        QTest::newRow("HTML character references")
            << "sKy" << quoted << QStringLiteral("Qx7&quot;tK&#92;2&#x20;mW9&#61;") << none << none;
        // One line mixes spellings: the accented letter as its two UTF-8 bytes, the character
        // beyond the BMP as two escaped surrogates, and the first letters with their case swapped.
        QTest::newRow("beyond ASCII: UTF-8 bytes and a surrogate pair")
            << "sKy" << QStringLiteral("Qx7\u00e9\U0001F600tK+2") << QStringLiteral("qX7%C3%A9\\ud83d\\uDE00tK%2b2")
            << none << none;
        QTest::newRow("compiled-in organisation id") << "org_id" << QString() << QString() << none << none;
        QTest::newRow("upper case") << "sKy" << keyLike << keyLike.toUpper() << none << none;
        QTest::newRow("lower case") << "sKy" << keyLike << keyLike.toLower() << none << none;
        QTest::newRow("upper case, escaped") << "sKy" << keyLike << QStringLiteral("QX7\\/TK\\u002B2MW9=") << none << none;
        QTest::newRow("hex token upper-cased") << "auth_token" << QStringLiteral("ab75f0258a0e916d")
                                               << QStringLiteral("AB12CD34EF56AB78") << none << none;
        // A lone surrogate (from an escaped one in a feed) in the same line.
        QTest::newRow("line with a lone surrogate") << "sKy" << keyLike << keyLike << QString(QChar(0xDC00))
                                                    << QString(QChar::ReplacementCharacter);
    }
    // Writes one line holding the secret in the row's spelling and expects the same result in the
    // captured copy and in the file.
    void secretsNeverReachTheLog()
    {
        QFETCH(QString, key);
        QFETCH(QString, secret);
        QFETCH(QString, spelling);
        QFETCH(QString, tail);
        QFETCH(QString, shownTail);
        test::TempEnv env;
        if (secret.isEmpty())
            spelling = secret = Settings::instance().text(key);
        else
            Settings::instance().set(key, secret);
        // Guards the rows that use a built-in value: if that were empty, the line would hold
        // nothing to replace.
        QVERIFY(secret.size() >= 6);
        QVERIFY(Log::setFile(env.path("debug.log")));

        Log::write("GET https://search.example/q?key=" + spelling + "&page=2" + tail);
        // Closing the file before it is read makes sure that the complete line is there.
        Log::setFile(QString());
        // Just the secret is replaced. The text around it, including the next query parameter, has
        // to survive, so a match that runs too far fails as well.
        const QString expected = QStringLiteral("GET https://search.example/q?key=[redacted]&page=2") + shownTail;
        QCOMPARE(Log::captured(), QStringList{expected});
        QCOMPARE(test::fileBytes(env.path("debug.log")), expected.toUtf8() + '\n');
    }

    // A folder that cannot be made and a preference that cannot be stored: one
    // line each time with the system's own reason, the handler once per kind.
    void failuresTheUserShouldKnowOf()
    {
        test::TempEnv env;
        // Being told once per kind is remembered across the process, so earlier reports are
        // cleared or they would silence the ones expected here.
        resetUserFailures();
        QList<UserFailure> told;
        setUserFailureHandler([&](UserFailure kind) { told.append(kind); });
        // A plain file where a folder should be: the path cannot be made, for
        // root too (permissions would not stop root).
        const QString blocker = env.path("blocker");
        // Opening for writing creates the empty file; the temporary QFile closes it again at the
        // end of the statement.
        QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
        // Choosing a root that cannot be made adds no line by itself: the five counted below come
        // from the calls that follow.
        DataFolder::setRoot(blocker + "/data");
        for (const char *name : {"a.txt", "b.txt"})
            QVERIFY(!DataFolder::writeText(blocker + "/data/Products/" + name, "x"));
        QVERIFY(!DataFolder::ensureFolder(blocker + "/data/Loc"));
        PreferenceStore::instance().open(blocker + "/prefs.ini");
        PreferenceStore::instance().setString("CurrentLanguage", "ru");
        PreferenceStore::instance().setString("userEmail", "ann@example.com");
        setUserFailureHandler({});
        resetUserFailures();

        // Five failures give two notices, in the order in which each kind first occurred: the two
        // writes and the folder share one kind, the two preferences the other.
        QCOMPARE(told, (QList<UserFailure>{UserFailure::DataFolderUnwritable, UserFailure::PreferenceNotStored}));
        const QStringList log = Log::captured();
        // Indexes 0 and 1 are the two files, 2 the folder, 3 and 4 the two preferences.
        QCOMPARE(log.size(), 5);
        QCOMPARE(log[0], "Cannot write file " + blocker + "/data/Products/a.txt: Not a directory");
        QCOMPARE(log[2], "Cannot make folder " + blocker + "/data/Loc: Not a directory");
        QCOMPARE(log[3], "Preference \"CurrentLanguage\" not stored in " + blocker + "/prefs.ini: Not a directory");
        // The cause must be the first error met, that a component is not a folder, and not a later
        // one from opening a file whose folder could not be made.
        QVERIFY(!Log::containsPart("No such file or directory"));
    }

    // Covers the three places a line can go to: the main file, an added file and the captured
    // copy, each of which can start or stop at its own time.
    void everySinkGetsEachLine()
    {
        test::TempEnv env;
        const QString path = env.path("logs/deeper/debug.log");
        // The folders above the file are created on demand.
        QVERIFY(Log::setFile(path));
        Log::write("one");
        Log::write("two");
        // The tour's copy comes beside --log, not instead of it.
        const QString tourCopy = env.path("tour/log.txt");
        QVERIFY(Log::addFile(tourCopy));
        Log::write("three");
        // An empty name closes the added file too, which is why the next line appears in neither
        // file, while capturing goes on.
        Log::setFile(QString());
        Log::write("after the file closed");

        QCOMPARE(test::fileBytes(path), QByteArray("one\ntwo\nthree\n"));
        QCOMPARE(test::fileBytes(tourCopy), QByteArray("three\n"));
        QCOMPARE(Log::captured(), (QStringList{"one", "two", "three", "after the file closed"}));

        // The tour keeps a bounded ring of the latest lines.
        Log::setCaptureLimit(2);
        QCOMPARE(Log::captured(), (QStringList{"three", "after the file closed"}));
        Log::write("four");
        // A full ring drops its oldest line for the new one, so three makes room for four.
        QCOMPARE(Log::captured(), (QStringList{"after the file closed", "four"}));
        // The app, which reads nothing back, keeps no copy at all.
        Log::setCaptureLimit(0);
        QVERIFY(Log::captured().isEmpty());
        Log::write("five");
        QVERIFY(Log::captured().isEmpty());
        // The limit is shared by the process, and other tests read captured lines, so capturing
        // has to be switched back on.
        Log::setCaptureLimit(-1);
    }

    // Two switches decide the answer without looking at the network: an optional override and the
    // forced offline state.
    void reachabilityIsForcedOffOrOverridden_data()
    {
        QTest::addColumn<int>("override"); // -1: none
        QTest::addColumn<bool>("forcedOffline");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("--offline") << -1 << true << false;
        QTest::newRow("test switch off") << 0 << false << false;
        QTest::newRow("test switch on") << 1 << false << true;
        QTest::newRow("test switch off and --offline") << 0 << true << false;
    }
    void reachabilityIsForcedOffOrOverridden()
    {
        QFETCH(int, override);
        QFETCH(bool, forcedOffline);
        QFETCH(bool, reachable);
        test::TempEnv env;
        // Maps the three values of the column: below 0 removes the override, 1 forces yes, and 0
        // forces no.
        Reachability::setOverride(override < 0 ? std::nullopt : std::optional<bool>(override == 1));
        Reachability::setForcedOffline(forcedOffline);
        const bool answer = Reachability::isReachable();
        // The answer is stored and the switch turned off before comparing, because a failed
        // QCOMPARE would return with the process still forced offline.
        Reachability::setForcedOffline(false);
        QCOMPARE(answer, reachable);
    }

    // The scheme decides first, without regard to case. Web addresses then also need a host, and a
    // file address needs to name an existing folder.
    void addressesTheDesktopMayOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QStringLiteral("https://www.tervoxa.com/products?id=4") << true;
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8080/doc.pdf") << true;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://WWW.TERVOXA.COM/") << true;
        QTest::newRow("tel") << QStringLiteral("tel:+441512345678") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:info@tervoxa.com?subject=Repair") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        // Relies on /tmp being there; the row after it shows that the same form is refused when
        // the folder does not exist.
        QTest::newRow("file: a folder, for the file manager") << QStringLiteral("file:///tmp") << true;
        QTest::newRow("file: no such folder") << QStringLiteral("file:///no/such/folder") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("javascript, mixed case") << QStringLiteral("JavaScript:alert(1)") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://files.example/a") << false;
        // The third slash starts the path straight away, so the host is empty and the address is
        // refused despite its scheme.
        QTest::newRow("http without a host") << QStringLiteral("http:///etc/passwd") << false;
        QTest::newRow("relative") << QStringLiteral("docs/a.pdf") << false;
        QTest::newRow("absolute path") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("leading space before javascript") << QStringLiteral(" javascript:alert(1)") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void addressesTheDesktopMayOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        test::TempEnv env;
        // The static check is tested for every row. open itself is called for refused addresses
        // alone, since an allowed one would start a program on the desktop.
        QCOMPARE(DesktopUrlOpener::isAllowedAddress(address), allowed);
        if (!allowed) {
            // Refused before any handler starts, with one line saying so.
            DesktopUrlOpener opener;
            QVERIFY(!opener.open(address));
            QCOMPARE(Log::captured(), QStringList{"Refused to open address: " + address});
        }
    }

    // The two pictures are kept separately, and the override wins for as long as it is set.
    void overrideSpriteIsShownOverTheSprite()
    {
        SpriteImage item;
        item.setFillMode(SpriteImage::Stretch);
        item.setSprite(test::solidImage(Qt::red));
        QCOMPARE(paintedPixel(item), QColor(Qt::red));
        item.setOverrideSprite(test::solidImage(Qt::blue));
        QCOMPARE(paintedPixel(item), QColor(Qt::blue));
        item.setSprite(test::solidImage(Qt::green)); // a new sprite stays under the override
        QCOMPARE(paintedPixel(item), QColor(Qt::blue));
        // A null image removes the override. Green, not red, must appear now, which proves that
        // the sprite set in the meantime was kept.
        item.setOverrideSprite(QImage());
        QCOMPARE(paintedPixel(item), QColor(Qt::green));
    }

    void tintMultipliesEachChannel_data()
    {
        QTest::addColumn<QColor>("pixel");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("shown");
        // Each channel is pixel times tint divided by 255: 200 stays 200, 100 * 128 / 255 is about
        // 50, and 50 * 0 is 0.
        QTest::newRow("opaque") << QColor(200, 100, 50) << QColor(255, 128, 0) << QColor(200, 50, 0);
        QTest::newRow("white tint changes nothing") << QColor(200, 100, 50) << QColor(Qt::white) << QColor(200, 100, 50);
        // The tint must not fill in colour where the pixel has none: black stays black and the
        // alpha stays 128.
        QTest::newRow("half-transparent edge keeps its colour")
            << QColor(0, 0, 0, 128) << QColor(255, 0, 0) << QColor(0, 0, 0, 128);
        QTest::newRow("half-transparent grey") << QColor(100, 100, 100, 128) << QColor(255, 255, 0)
                                               << QColor(100, 100, 0, 128);
        // Alpha is multiplied like the colours: 255 * 128 / 255 gives 128, so an opaque sprite can
        // be faded through its tint.
        QTest::newRow("tint alpha fades") << QColor(Qt::white) << QColor(0, 255, 0, 128) << QColor(0, 255, 0, 128);
    }
    void tintMultipliesEachChannel()
    {
        QFETCH(QColor, pixel);
        QFETCH(QColor, tint);
        QFETCH(QColor, shown);
        SpriteImage item;
        item.setFillMode(SpriteImage::Stretch);
        item.setSprite(test::solidImage(pixel));
        item.setTint(tint);
        const QColor painted = paintedPixel(item);
        // Allows for rounding. Where colours are stored multiplied by alpha, one step at alpha 128
        // is worth 255 / 128, or about 2, once it is divided out again.
        const auto near = [](int a, int b) { return qAbs(a - b) <= 2; };
        QVERIFY2(near(painted.red(), shown.red()) && near(painted.green(), shown.green())
                     && near(painted.blue(), shown.blue()) && near(painted.alpha(), shown.alpha()),
                 qPrintable(QStringLiteral("painted %1, expected %2")
                                .arg(painted.name(QColor::HexArgb), shown.name(QColor::HexArgb))));
    }
};

// As every test class here is declared in a .cpp file, the moc output has to be included below for
// the slots to be found and run.
QTEST_MAIN(TestServices)
#include "tst_services.moc"
