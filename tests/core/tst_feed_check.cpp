/*
 * Runs isStrictJson over small samples, each marked as allowed or refused by the JSON grammar, and
 * parses the allowed ones with QJsonDocument as well. The strict check may therefore be narrower
 * than Qt's reader but never wider for these samples.
 */
#include "FeedCheck.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tvx;

// The strict pass behind the feed check: what the standard's grammar allows
// passes, and what Qt's reader lets through besides is refused.
class TestFeedCheck : public QObject
{
    Q_OBJECT
private slots:
    void strictJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("strict");
        QTest::newRow("nested") << QByteArray(" {\"a\":[1,{\"b\":null},true,false,\"x\"],\"c\":{}} ") << true;
        QTest::newRow("numbers") << QByteArray("[0,-0,12,-3.25,1e5,2E-3,6.02e+23]") << true;
        // The C++ literal doubles the backslashes, so the parser sees the escapes themselves,
        // ending in a surrogate pair that forms one character.
        QTest::newRow("escapes") << QByteArray("[\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\uD83D\\uDE00\"]") << true;
        QTest::newRow("UTF-8 text") << QByteArray("[\"Описание 产品\"]") << true;
        QTest::newRow("empty lists") << QByteArray("[[],{}]") << true;
        QTest::newRow("unknown escape") << QByteArray("[\"\\x\"]") << false;
        QTest::newRow("short \\u") << QByteArray("[\"\\u12\"]") << false;
        // Here C++ turns \t into a real tab byte, which JSON forbids inside a text; the escaped
        // form in the row "escapes" is fine.
        QTest::newRow("raw tab in a text") << QByteArray("[\"a\tb\"]") << false;
        QTest::newRow("raw line break in a key") << QByteArray("{\"a\nb\":1}") << false;
        QTest::newRow("leading zero") << QByteArray("[01]") << false;
        QTest::newRow("bare fraction") << QByteArray("[.5]") << false;
        QTest::newRow("fraction without digits") << QByteArray("[1.]") << false;
        QTest::newRow("plus sign") << QByteArray("[+1]") << false;
        QTest::newRow("exponent without digits") << QByteArray("[1e]") << false;
        QTest::newRow("trailing comma in a list") << QByteArray("[1,]") << false;
        QTest::newRow("trailing comma in an object") << QByteArray("{\"a\":1,}") << false;
        QTest::newRow("single quotes") << QByteArray("['a']") << false;
        QTest::newRow("cut literal") << QByteArray("[tru]") << false;
        QTest::newRow("unclosed text") << QByteArray("[\"a") << false;
        // Either list would pass alone; it is the content after the first complete value that is
        // refused.
        QTest::newRow("two values") << QByteArray("[1] [2]") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The brackets balance in both rows, so depth alone decides: 500 levels must pass and 2000
        // must not.
        QTest::newRow("nesting past the bound") << QByteArray(2000, '[') + QByteArray(2000, ']') << false;
        QTest::newRow("nesting within the bound") << QByteArray(500, '[') + QByteArray(500, ']') << true;
    }
    void strictJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, strict);
        // Samples marked false are not tried with Qt's reader, since it accepts some of them.
        QCOMPARE(isStrictJson(json), strict);
        // What passes is also read by Qt's reader, as the feeds are read.
        if (strict)
            QVERIFY(!QJsonDocument::fromJson(json).isNull());
    }
};

QTEST_GUILESS_MAIN(TestFeedCheck)
#include "tst_feed_check.moc"
