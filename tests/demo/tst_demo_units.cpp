// Pure logic of the demo services: command line, PDF writer, login cipher.
#include "Crypto.h"
#include "Options.h"
#include "PdfWriter.h"

#include <QRegularExpression>
#include <QTest>

using namespace tvxdemo;

// Checks the demo services' logic by calling its functions directly, with no server running. Most
// tests are table driven: a slot ending in _data fills the rows, and the slot of the same name
// runs once for each row and fetches its columns. Options and PDF output are compared with literal
// expectations, and finished PDFs are also walked by a shared helper that follows their own byte
// offsets. The cipher is held to one published vector first, then to lengths, round trips and
// refusals under random keys. No state is shared between tests, so they can run in any order.
class DemoUnits : public QObject
{
    Q_OBJECT

private slots:
    void parsesOptions_data();
    void parsesOptions();
    void matchesFaultRoutes();
    void pdfCrossReferencePointsAtObjects_data();
    void pdfCrossReferencePointsAtObjects();
    void pdfEscapesText();
    void aesMatchesKnownAnswer();
    void loginCipherLengthsAndRoundTrip_data();
    void loginCipherLengthsAndRoundTrip();
    void loginCipherRejectsBadInput();
};

void DemoUnits::parsesOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("portBase");
    QTest::addColumn<QString>("faults"); // kind:host:route:value, joined by ";"

    QTest::newRow("none") << QStringList{} << true << 0 << "";
    // Each fault switch becomes one entry in the last column: "--fail /api/=503" names no host, so
    // its second field stays empty and it reads "0::/api/:503". A drop carries no value and shows
    // 0. The paths given to --write-config and --content-dir only have to be accepted; they are
    // not compared.
    QTest::newRow("all") << QStringList{"--port-base", "41000", "--write-config", "a.ini", "--content-dir", "c",
                                        "--fail", "/api/=503", "--delay", "GalleryMediaHost:/wp-json/wp/v2/media=250",
                                        "--drop", "/api/v1/tickets/*"}
                         << true << 41000 << "0::/api/:503;1:GalleryMediaHost:/wp-json/wp/v2/media:250;2::/api/v1/tickets/*:0";
    QTest::newRow("unknown argument") << QStringList{"--verbose"} << false << 0 << "";
    QTest::newRow("missing value") << QStringList{"--fail"} << false << 0 << "";
    // 65530 is itself a valid port number, so this row pins an upper limit for the base that lies
    // below 65535.
    QTest::newRow("port too high") << QStringList{"--port-base", "65530"} << false << 0 << "";
    QTest::newRow("port not a number") << QStringList{"--port-base", "80a"} << false << 0 << "";
    QTest::newRow("fail without status") << QStringList{"--fail", "/api/"} << false << 0 << "";
    QTest::newRow("fail status out of range") << QStringList{"--fail", "/api/=99"} << false << 0 << "";
    QTest::newRow("route not a path") << QStringList{"--drop", "api"} << false << 0 << "";
    QTest::newRow("unknown host") << QStringList{"--drop", "WebHost:/x"} << false << 0 << "";
    QTest::newRow("negative delay") << QStringList{"--delay", "/x=-5"} << false << 0 << "";
}

void DemoUnits::parsesOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(int, portBase);
    QFETCH(QString, faults);
    QString error;
    const auto o = parseOptions(args, &error);
    QCOMPARE(o.has_value(), ok);
    // Rejected rows must stop here, because o holds no value to dereference. Their portBase and
    // faults columns are therefore never compared.
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(o->portBase, portBase);
    QStringList got;
    for (const Fault &f : o->faults)
        got << QStringLiteral("%1:%2:%3:%4").arg(int(f.kind)).arg(f.host, f.route).arg(f.value);
    QCOMPARE(got.join(QLatin1Char(';')), faults);
}

void DemoUnits::matchesFaultRoutes()
{
    // An empty host applies to any host, while a named one restricts the fault to that host.
    const QList<Fault> faults = {{Fault::Fail, {}, QStringLiteral("/api/"), 500},
                                 {Fault::Drop, QStringLiteral("GalleryMediaHost"), QStringLiteral("/wp-json/wp/v2/media"), 0},
                                 {Fault::Delay, {}, QStringLiteral("/api/v1/*"), 10}};
    QCOMPARE(faultsFor(faults, "ProductApiHost", "/api/").size(), 1);
    QCOMPARE(faultsFor(faults, "ProductApiHost", "/api").size(), 0); // exact unless starred
    QCOMPARE(faultsFor(faults, "GalleryMediaHost", "/wp-json/wp/v2/media").size(), 1);
    QCOMPARE(faultsFor(faults, "ProductMediaHost", "/wp-json/wp/v2/media").size(), 0);
    // Only the starred route matches. "/api/" is also a prefix of this path, but without a star it
    // must not count, otherwise the size would be 2.
    QCOMPARE(faultsFor(faults, "DeskApiHost", "/api/v1/tickets/1/conversations").size(), 1);
}

// Checks the file the way a reader does: startxref → xref table → every object.
static void verifyPdfStructure(const QByteArray &pdf, int expectedPages)
{
    QVERIFY(pdf.startsWith("%PDF-1.4\n"));
    QVERIFY(pdf.endsWith("%%EOF\n"));
    const qsizetype sx = pdf.lastIndexOf("startxref\n");
    QVERIFY(sx > 0);
    // "startxref\n" is 10 bytes long, so the number starts at sx + 10 and runs to the next
    // newline. With sx at 900 and that newline at 913, mid(910, 3) is read.
    const qsizetype xref = pdf.mid(sx + 10, pdf.indexOf('\n', sx + 10) - sx - 10).toLongLong();
    QCOMPARE(pdf.mid(xref, 5), QByteArray("xref\n"));
    const QList<QByteArray> header = pdf.mid(xref + 5, pdf.indexOf('\n', xref + 5) - xref - 5).split(' ');
    QCOMPARE(header.size(), 2);
    QCOMPARE(header[0], QByteArray("0"));
    const int count = header[1].toInt();
    qsizetype pos = pdf.indexOf('\n', xref + 5) + 1;
    QCOMPARE(pdf.mid(pos, 20), QByteArray("0000000000 65535 f \n"));
    for (int i = 1; i < count; ++i) {
        // pos stays at entry 0, so entry i is found by multiplication alone, which works only
        // while each entry keeps its 20 bytes.
        const QByteArray entry = pdf.mid(pos + 20 * i, 20);
        QVERIFY2(entry.endsWith(" 00000 n \n"), entry.constData()); // every entry exactly 20 bytes
        const qsizetype offset = entry.left(10).toLongLong();
        QVERIFY2(pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj\n"), qPrintable(QString::number(i)));
    }
    QVERIFY(pdf.indexOf("trailer\n<< /Size " + QByteArray::number(count) + " /Root 1 0 R") > 0);

    // Each stream's /Length is the byte count between "stream\n" and "endstream".
    static const QRegularExpression lengthRe(QStringLiteral("/Length (\\d+) >>\nstream\n"));
    // Latin-1 turns each byte into exactly one character, so match positions are also byte offsets
    // into pdf. Decoding as UTF-8 could shift them.
    auto it = lengthRe.globalMatch(QString::fromLatin1(pdf));
    int streams = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        const qsizetype start = m.capturedEnd();
        QCOMPARE(pdf.mid(start + m.captured(1).toLongLong(), 9), QByteArray("endstream"));
        ++streams;
    }
    // Expects one stream per page and no others; a writer that also embedded a font or image
    // stream would need a different count here.
    QCOMPARE(streams, expectedPages);
    QVERIFY(pdf.contains("/Count " + QByteArray::number(expectedPages) + " >>"));
}

void DemoUnits::pdfCrossReferencePointsAtObjects_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty document") << 0 << 1;
    QTest::newRow("one page") << 3 << 1;
    // Each paragraph is a little over 300 characters. The 4 depends on the writer's page layout,
    // so a change of font size, margins or spacing may change it.
    QTest::newRow("wrapped over pages") << 40 << 4;
}

void DemoUnits::pdfCrossReferencePointsAtObjects()
{
    QFETCH(int, paragraphs);
    QFETCH(int, pages);
    PdfWriter w;
    w.setInfo(QStringLiteral("Title (draft)"), QStringLiteral("Tervoxa"));
    for (int i = 0; i < paragraphs; ++i)
        w.addParagraph(QStringLiteral("Paragraph %1: ").arg(i) + QString(QStringLiteral("word ")).repeated(60));
    // A failed check in the helper returns only from the helper, so statements added after this
    // call would still run.
    verifyPdfStructure(w.finish(), pages);
}

void DemoUnits::pdfEscapesText()
{
    QCOMPARE(PdfWriter::pdfString(QStringLiteral("a(b)c\\d")), QByteArray("(a\\(b\\)c\\\\d)"));
    // Latin-1 letters and the WinAnsi bullet survive; text outside WinAnsi becomes "?".
    QCOMPARE(PdfWriter::pdfString(QStringLiteral("\u00e9 \u2022 20\u00b0C \u0416\u4e2d")),
             QByteArray("(\xe9 \x95 20\xb0" "C ?\?)"));
}

static QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

void DemoUnits::aesMatchesKnownAnswer()
{
    // The first block of the AES-256-CBC example vectors; the second block is the padding.
    const QByteArray key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const auto cipher = aesCbcEncrypt(hex("6bc1bee22e409f96e93d7e117393172a"), key, iv);
    QVERIFY(cipher);
    // The 16-byte input already fills a block, so padding adds a whole second one: 32 bytes.
    QCOMPARE(cipher->size(), 32);
    QCOMPARE(cipher->left(16).toHex(), QByteArray("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
    QCOMPARE(*aesCbcDecrypt(*cipher, key, iv), hex("6bc1bee22e409f96e93d7e117393172a"));
}

void DemoUnits::loginCipherLengthsAndRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("base64Length");
    QTest::addColumn<QString>("decrypted");
    // Padding always adds at least one byte, so empty text still gives one 16-byte block, which is
    // 24 Base64 characters. Fifteen characters fit that block too; sixteen need 32 bytes, hence
    // 44.
    QTest::newRow("empty") << "" << 24 << "";
    QTest::newRow("15 characters") << "abcdefghijklmno" << 24 << "abcdefghijklmno";
    QTest::newRow("16 characters") << "abcdefghijklmnop" << 44 << "abcdefghijklmnop";
    // Each character above U+007F is replaced by a single "?" before encryption, so decrypting
    // cannot bring it back.
    QTest::newRow("above U+007F") << QStringLiteral("Gr\u00fc\u00dfe-123") << 24 << "Gr??e-123";
}

void DemoUnits::loginCipherLengthsAndRoundTrip()
{
    QFETCH(QString, plain);
    QFETCH(int, base64Length);
    QFETCH(QString, decrypted);
    const QByteArray key = randomBytes(32);
    const QByteArray iv = randomBytes(16);
    const QString b64 = encryptLoginValue(plain, key, iv);
    QCOMPARE(b64.size(), base64Length);
    QCOMPARE(encryptLoginValue(plain, key, iv), b64); // fixed IV: same text, same cipher
    QCOMPARE(decryptLoginValue(b64, key, iv).value_or(QStringLiteral("<none>")), decrypted);
}

void DemoUnits::loginCipherRejectsBadInput()
{
    const QByteArray key = randomBytes(32);
    const QByteArray iv = randomBytes(16);
    QVERIFY(!decryptLoginValue(QStringLiteral("not base64!"), key, iv));
    QVERIFY(!decryptLoginValue(QString::fromLatin1(QByteArray(15, 'x').toBase64()), key, iv)); // not whole blocks
    // Even empty text encrypts to a full block, so an empty cipher is an error and not an empty
    // value.
    QVERIFY(!decryptLoginValue(QString(), key, iv));
    QVERIFY(!aesCbcEncrypt("x", key.left(16), iv)); // AES-256 only
}

QTEST_GUILESS_MAIN(DemoUnits)
#include "tst_demo_units.moc"
