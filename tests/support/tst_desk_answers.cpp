/*
 * Passes hand-built JSON text to the help desk readers and compares the ids, words and flags they
 * return. Qt Test runs a test once for each row of the function with the same name plus _data, and
 * QFETCH picks up that row's columns by name. The last test checks json::wholeNumbersAsText by
 * itself, as text in and text out.
 */
#include "DeskAnswers.h"
#include "JsonSerializer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tvx;

// Ids the help desk sends as JSON numbers are read digit for digit; any form
// that is not a plain whole number is no id.
class TestDeskAnswers : public QObject
{
    Q_OBJECT
private slots:
    void idsKeepEveryDigit_data()
    {
        QTest::addColumn<QByteArray>("number"); // as it stands in the answer
        QTest::addColumn<QString>("id");
        QTest::newRow("1") << QByteArray("1") << "1";
        QTest::newRow("0") << QByteArray("0") << "0";
        // A double rounds this to 9007199254740992, so the row fails if an id passes through one
        // on the way.
        QTest::newRow("2^53+1") << QByteArray("9007199254740993") << "9007199254740993";
        QTest::newRow("18 digits") << QByteArray("123456789012345678") << "123456789012345678";
        QTest::newRow("19 digits") << QByteArray("9223372036854775807") << "9223372036854775807";
        // Larger than the signed 64-bit maximum in the row above, so a qint64 could not hold it.
        QTest::newRow("20 digits") << QByteArray("12345678901234567891") << "12345678901234567891";
        QTest::newRow("as a string") << QByteArray("\"123456789012345678\"") << "123456789012345678";
        QTest::newRow("negative") << QByteArray("-5") << "";
        QTest::newRow("exponent") << QByteArray("1e5") << "";
        QTest::newRow("exponent, capital and sign") << QByteArray("12E+3") << "";
        // Equal to 18 in value, yet the written form decides, so the id is empty.
        QTest::newRow("fraction") << QByteArray("18.0") << "";
        QTest::newRow("boolean") << QByteArray("true") << "";
    }
    void idsKeepEveryDigit()
    {
        QFETCH(QByteArray, number);
        QFETCH(QString, id);
        QCOMPARE(readContactId(QString::fromLatin1("{\"id\":" + number + ",\"lastName\":\"Doe\"}")), id);
        QCOMPARE(readTicketId(QString::fromLatin1("{\"subject\":\"Leak\",\"id\":" + number + "}")), id);

        // A refused id does not drop the entry: for -5 the list still holds one ticket, with an
        // empty id and its subject intact.
        const DeskTicketList list =
            readTicketList(QString::fromLatin1("{\"data\":[{\"id\":" + number + ",\"subject\":\"Leak\"}]}"));
        QVERIFY(list.tickets.has_value());
        QCOMPARE(list.tickets->size(), 1);
        QCOMPARE(list.tickets->at(0).id, id);
        QCOMPARE(list.tickets->at(0).subject, "Leak");

        const QList<DeskEntry> entries = readConversation(
            QString::fromLatin1("{\"data\":[{\"type\":\"comment\",\"id\":" + number + ",\"content\":\"Hi\"}]}"));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].id, id);
        QCOMPARE(entries[0].content, "Hi");
    }

    // A comment written in the app shows the user's words only, whatever the name holds.
    void appCommentLosesItsWholeHeading_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inApp");
        // Cutting at the first colon would leave the rest of the name and the heading in the text.
        QTest::newRow("colon in the first name") << "# <b>Ann:Marie Bloggs </b> said: hi" << "hi" << true;
        QTest::newRow("heading of another name") << "# <b>Sam Other </b> said: Heat lamp is on." << "Heat lamp is on." << true;
        // Cutting at the last colon would leave only "dry".
        QTest::newRow("colon in the words") << "# <b>Sam </b> said: note: dry" << "note: dry" << true;
        QTest::newRow("empty words") << "# <b>Sam </b> said: " << "" << true;
        // Without the full heading, the text up to the colon and the space after it goes; with no
        // colon, as in the next row, just the # goes.
        QTest::newRow("no heading, a colon") << "#ref: 12" << "12" << true;
        QTest::newRow("no heading, no colon") << "#Thanks" << "Thanks" << true;
        QTest::newRow("staff comment") << "Warm it: up" << "Warm it: up" << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void appCommentLosesItsWholeHeading()
    {
        QFETCH(QString, content);
        QFETCH(QString, text);
        QFETCH(bool, inApp);
        const DeskComment comment = readCommentDetails(QString::fromUtf8(QJsonDocument(QJsonObject{{"content", content}}).toJson()));
        QCOMPARE(comment.text, text);
        QCOMPARE(comment.writtenInApp, inApp);
    }
    void headingWrittenIsTheHeadingCut()
    {
        // What appCommentHeading writes must be exactly what readCommentDetails removes. The
        // second name holds the heading's own closing words and the comment itself holds a colon,
        // so a cut at the first or last match could return the wrong part.
        for (const QString name : {"Ann:Marie Bloggs", "A </b> said: B", "<i>x</i>:", ""}) {
            const QString content = appCommentHeading(name) + "Two coats: then dry";
            QCOMPARE(readCommentDetails(QString::fromUtf8(QJsonDocument(QJsonObject{{"content", content}}).toJson())).text,
                     "Two coats: then dry");
        }
    }

    // Only number tokens outside strings are touched; text that is no JSON stays no JSON.
    void numbersOutsideStringsOnly_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        // As JSON, the first string ends in an escaped backslash, so the quote after it closes the
        // string and 5 lies outside. Taking that quote as escaped would leave 5 unquoted.
        QTest::newRow("digits inside a string") << QByteArray("{\"a\":\"x 12 \\\"3\\\" \\\\\",\"b\":5}")
                                                 << QByteArray("{\"a\":\"x 12 \\\"3\\\" \\\\\",\"b\":\"5\"}");
        QTest::newRow("after an escaped quote") << QByteArray("[\"\\\"\",7]") << QByteArray("[\"\\\"\",\"7\"]");
        QTest::newRow("array of numbers") << QByteArray("[1, -2, 3.5, 40]") << QByteArray("[\"1\", -2, 3.5, \"40\"]");
        // Quoting this would turn invalid JSON into a valid string and hide the error.
        QTest::newRow("leading zero left for the parser") << QByteArray("[0123]") << QByteArray("[0123]");
        QTest::newRow("unclosed string") << QByteArray("{\"a\":\"12") << QByteArray("{\"a\":\"12");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void numbersOutsideStringsOnly()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QCOMPARE(json::wholeNumbersAsText(in), out);
    }
};

QTEST_GUILESS_MAIN(TestDeskAnswers)
#include "tst_desk_answers.moc"
