/*
 * Checks EncryptionManager at its two levels: the string functions, which carry Base64 text and
 * reduce characters to ASCII, and the byte functions, which use UTF-8 and name the argument they
 * refuse. init() puts a known key and vector into Settings under "sKy" and "sIV", and
 * EncryptString and DecryptString take them from there, while Encrypt and Decrypt get them as
 * arguments. Known ciphertexts fix the exact output, round trips show that decryption matches, and
 * the failure rows require an empty result together with an error text.
 */
#include "EncryptionManager.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QFile>
#include <QtTest>

#include <optional>

using namespace tvx;

namespace {
// Test key and vector only; the same bytes as in fixtures/make_cipher_vectors.sh.
const QString kKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
// Its 24 characters of Base64 with two padding signs stand for 16 bytes, one cipher block; the 44
// characters of the key with one sign stand for 32.
const QString kIv = QStringLiteral("oKGio6SlpqeoqaqrrK2urw==");
} // namespace

class TestEncryption : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.reset(); }
    void matchesCommandLineVectors_data();
    void matchesCommandLineVectors();
    void lengths_data();
    void lengths();
    void characterAboveAsciiIsQuestionMark();
    void settingsChangeTheResult();
    void compiledInKeyAndVectorAreUsable();
    void decryptGivesBackTheText();
    void byteArgumentChecks_data();
    void byteArgumentChecks();
    void bytePairUsesUtf8();
    void failures_data();
    void failures();

private:
    std::optional<test::TempEnv> m_env;
};

// Settings are filled in after the environment exists and before each row. The _data functions run
// earlier than this, so they cannot count on these two values.
void TestEncryption::init()
{
    m_env.emplace();
    Settings::instance().set(QStringLiteral("sKy"), kKey);
    Settings::instance().set(QStringLiteral("sIV"), kIv);
}

void TestEncryption::matchesCommandLineVectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("cipher");
    QFile f(QStringLiteral(TVX_CORE_FIXTURES "/cipher_vectors.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    int n = 0;
    for (const QByteArray &line : lines) {
        // The line break at the end of the file yields an empty last piece, which is not a vector.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('\t');
        QCOMPARE(parts.size(), 2);
        // The plain text is stored as hex, so that a tab or line break inside it cannot break up
        // the line; the cipher text after the tab stays as Base64.
        const QString plain = QString::fromLatin1(QByteArray::fromHex(parts[0]));
        // The running number keeps row names distinct whatever the text is. The text is filled in
        // last, so a "%1" inside it would not be replaced.
        QTest::newRow(qPrintable(QStringLiteral("%1 \"%2\"").arg(n++).arg(plain))) << plain << QString::fromLatin1(parts[1]);
    }
    // Guards against a fixture that opens but is empty or cut short, which would otherwise leave
    // few or no rows and still pass.
    QVERIFY(n >= 5);
}

void TestEncryption::matchesCommandLineVectors()
{
    QFETCH(QString, plain);
    QFETCH(QString, cipher);
    QCOMPARE(EncryptionManager::EncryptString(plain), cipher);
    // The same result with the key and vector passed in shows that EncryptString took its own from
    // Settings.
    QCOMPARE(EncryptionManager::Encrypt(plain, kKey, kIv), cipher);
    // The fixed vector makes it deterministic.
    QCOMPARE(EncryptionManager::EncryptString(plain), EncryptionManager::EncryptString(plain));
}

void TestEncryption::lengths_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("base64");
    // Padding adds 1 to 16 bytes, so a full block gains another one. 15 characters fill 16 bytes,
    // or 24 characters of Base64; 16 need 32 bytes, or 44; 32 need 48 bytes, or 64. Empty text
    // still gives one block of padding.
    QTest::newRow("empty") << 0 << 24;
    QTest::newRow("15") << 15 << 24;
    QTest::newRow("16") << 16 << 44;
    QTest::newRow("31") << 31 << 44;
    QTest::newRow("32") << 32 << 64;
}

void TestEncryption::lengths()
{
    QFETCH(int, characters);
    QFETCH(int, base64);
    const auto out = EncryptionManager::EncryptString(QString(characters, u'x'));
    QVERIFY(out);
    QCOMPARE(out->size(), base64);
}

void TestEncryption::characterAboveAsciiIsQuestionMark()
{
    // Each accented letter becomes one "?", not one for each of its two UTF-8 bytes.
    QCOMPARE(EncryptionManager::EncryptString(QStringLiteral("pässwörd")), EncryptionManager::EncryptString("p?ssw?rd"));
    // A character outside the basic plane is one character, so one "?".
    QCOMPARE(EncryptionManager::EncryptString(QStringLiteral("a\U0001F600b")), EncryptionManager::EncryptString("a?b"));
    // The replacement happens before encryption, so it cannot be undone: the original letter is
    // lost.
    QCOMPARE(EncryptionManager::DecryptString(*EncryptionManager::EncryptString(QStringLiteral("é"))), QStringLiteral("?"));
}

void TestEncryption::settingsChangeTheResult()
{
    const auto before = EncryptionManager::EncryptString(QStringLiteral("secret"));
    // Only the vector changes and the key stays, and the next call must already use it, so the
    // value may not be kept from the first call.
    Settings::instance().set(QStringLiteral("sIV"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="));
    const auto after = EncryptionManager::EncryptString(QStringLiteral("secret"));
    QVERIFY(before && after);
    QVERIFY(*before != *after);
}

void TestEncryption::compiledInKeyAndVectorAreUsable()
{
    Settings &s = Settings::instance();
    s.load();
    // The lengths are those of 32 and 16 bytes in Base64, the sizes that the failure rows below
    // hold the key and vector to.
    QCOMPARE(s.text(QStringLiteral("sKy")).size(), 44);
    QCOMPARE(s.text(QStringLiteral("sIV")).size(), 24);
    QString error;
    const auto cipher = EncryptionManager::EncryptString(QStringLiteral("user@example.com"), &error);
    QVERIFY2(cipher, qPrintable(error));
    // The address has exactly 16 characters, so padding takes it to 32 bytes, which is 44
    // characters of Base64.
    QCOMPARE(cipher->size(), 44);
    QCOMPARE(EncryptionManager::DecryptString(*cipher), QStringLiteral("user@example.com"));
}

void TestEncryption::decryptGivesBackTheText()
{
    // The lengths 0, 1, 16 and 100 cover padding alone, a part block, a text that needs a whole
    // block of padding, and several blocks.
    for (const QString &text : {QString(), QStringLiteral("a"), QStringLiteral("exactly 16 chars"),
                                QStringLiteral("user@example.com"), QString(100, u'z')}) {
        const auto cipher = EncryptionManager::EncryptString(text);
        QVERIFY(cipher);
        QCOMPARE(EncryptionManager::DecryptString(*cipher), text);
        QCOMPARE(EncryptionManager::Decrypt(*cipher, kKey, kIv), text);
    }
}

void TestEncryption::byteArgumentChecks_data()
{
    const QByteArray key = QByteArray::fromBase64(kKey.toLatin1());
    const QByteArray iv = QByteArray::fromBase64(kIv.toLatin1());
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QString>("argument");

    // All three arguments are empty here and the text is the one reported, which fixes the order
    // of the checks. Empty text is refused at this level, although EncryptString accepts it.
    QTest::newRow("text checked before key") << true << QByteArray() << QByteArray() << QByteArray() << "plainText";
    QTest::newRow("empty key") << true << QByteArray("x") << QByteArray() << QByteArray() << "Key";
    QTest::newRow("empty vector") << true << QByteArray("x") << key << QByteArray() << "IV";
    QTest::newRow("cipher text checked before key") << false << QByteArray() << QByteArray() << iv << "cipherText";
    // The data is one whole block of 16 bytes, so nothing but the key can be the reason for the
    // refusal.
    QTest::newRow("decrypt empty key") << false << QByteArray(16, 'c') << QByteArray() << iv << "Key";
    QTest::newRow("decrypt empty vector") << false << QByteArray(16, 'c') << key << QByteArray() << "IV";
}

void TestEncryption::byteArgumentChecks()
{
    QFETCH(bool, encrypt);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QString, argument);
    QString error;
    // The same column serves as text for encryption and as raw cipher bytes for decryption. The
    // error is the bare argument name and is compared exactly.
    const bool failed = encrypt ? !EncryptionManager::EncryptStringToBytes(QString::fromUtf8(data), key, iv, &error)
                                : !EncryptionManager::DecryptStringFromBytes(data, key, iv, &error);
    QVERIFY(failed);
    QCOMPARE(error, argument);
}

void TestEncryption::bytePairUsesUtf8()
{
    const QByteArray key = QByteArray::fromBase64(kKey.toLatin1());
    const QByteArray iv = QByteArray::fromBase64(kIv.toLatin1());
    const QString text = QStringLiteral("Grüße 漢字");
    const auto cipher = EncryptionManager::EncryptStringToBytes(text, key, iv);
    QVERIFY(cipher);
    QCOMPARE(cipher->size(), 16); // 14 bytes of UTF-8, one block
    QCOMPARE(EncryptionManager::DecryptStringFromBytes(*cipher, key, iv), text);
    // The ASCII pair would have sent "?" for the same characters.
    QVERIFY(QString::fromLatin1(cipher->toBase64()) != *EncryptionManager::Encrypt(text, kKey, kIv));
    // A leading byte-order mark is dropped on decryption.
    const auto withMark = EncryptionManager::EncryptStringToBytes(QStringLiteral("\uFEFFhi"), key, iv);
    QCOMPARE(EncryptionManager::DecryptStringFromBytes(*withMark, key, iv), QStringLiteral("hi"));
}

void TestEncryption::failures_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("iv");
    QTest::addColumn<QString>("cipherText");
    // Made with the key and vector passed in, because this runs before init() has put them into
    // Settings. In the key and vector rows it is valid, so only the changed argument can cause the
    // failure.
    const QString good = *EncryptionManager::Encrypt(QStringLiteral("x"), kKey, kIv);
    QTest::newRow("key not Base64") << "not*base64!" << kIv << good;
    QTest::newRow("key 16 bytes") << "AAECAwQFBgcICQoLDA0ODw==" << kIv << good;
    QTest::newRow("empty key") << "" << kIv << good;
    QTest::newRow("vector 8 bytes") << kKey << "AAECAwQFBgc=" << good;
    QTest::newRow("vector not Base64") << kKey << "%%%%" << good;
    QTest::newRow("ciphertext not Base64") << kKey << kIv << "@@@@";
    // These 8 characters decode to 5 bytes, which is valid Base64 but no multiple of 16.
    QTest::newRow("ciphertext not whole blocks") << kKey << kIv << "AAECAwQ=";
    // This decodes to 16 bytes, one whole block, so it passes the length check and has to be
    // refused when the padding is removed.
    QTest::newRow("bad padding") << kKey << kIv << "AAAAAAAAAAAAAAAAAAAAAA==";
    QTest::newRow("empty ciphertext") << kKey << kIv << "";
}

void TestEncryption::failures()
{
    QFETCH(QString, key);
    QFETCH(QString, iv);
    QFETCH(QString, cipherText);
    QString error;
    QVERIFY(!EncryptionManager::Decrypt(cipherText, key, iv, &error));
    QVERIFY(!error.isEmpty());
    // Five of the nine rows have a bad key or vector, and encryption must refuse those as well.
    // The other four differ only in the cipher text, which Encrypt does not take.
    if (key != kKey || iv != kIv) {
        // Without this the message left by Decrypt would satisfy the check that follows.
        error.clear();
        QVERIFY(!EncryptionManager::Encrypt(QStringLiteral("x"), key, iv, &error));
        QVERIFY(!error.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestEncryption)
#include "tst_encryption.moc"
