/*
 * Pins down how Classes::StripHTML turns markup into plain text, and how
 * html::reduceBreakAndTabRuns shortens runs of carriage returns and tabs. Conversions are compared
 * with hand-written results, while the run reduction is also compared with literalBreakAndTabRuns,
 * a plain loop that serves as the reference. The last test feeds single lines of about a mebibyte
 * through the conversion on a second thread. Each data row gets a fresh temporary environment, so
 * rows do not depend on one another.
 */
#include "Classes.h"
#include "LiteralBreakRuns.h"
#include "Log.h"
#include "StripHtml.h"
#include "TestEnv.h"

#include <QRandomGenerator>
#include <QtTest>

#include <optional>

#include <thread>

using namespace tvx;

class TestStripHtml : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }
    void conversion_data();
    void conversion();
    void runReduction_data();
    void runReduction();
    void runReductionMatchesLoopOnEveryRunLength();
    void runReductionMatchesLoopOnGeneratedText();
    void hugeSingleLineOnSecondaryThread_data();
    void hugeSingleLineOnSecondaryThread();

private:
    std::optional<test::TempEnv> m_env;
};

void TestStripHtml::conversion_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("table row") << "<table><tr><td>Alpha one</td><td>Bravo two</td></tr></table>"
                               << "Alpha one&Bravo two&;";
    // Short cells put "&xy&;" in reach of the entity step, which eats it.
    QTest::newRow("short cells") << "<tr><td>ab</td><td>cd</td></tr>" << "ab";
    QTest::newRow("cell tags with attributes") << "<tr class=\"r\"><td class=\"c\">Alpha one</td></tr>"
                                               << "Alpha one&;";
    QTest::newRow("separator tags any case") << "<TR><Td>Alpha one</TD></tR>" << "Alpha one&;";
    // The paragraph gives two breaks and the break tag a third; the run reduction then turns three
    // into two.
    QTest::newRow("paragraph then break") << "<p class=\"lead\"><br>" << "\r\r";
    QTest::newRow("division") << "<DIV id=1>Text</DIV>" << "\r\rText";
    QTest::newRow("list items") << "<ul><li>one<li >two</ul>" << "\rone\rtwo";
    QTest::newRow("breaks with blank between") << "<br> <br>" << "\r\r";
    QTest::newRow("head block") << "a<head><title>x</title></head>b" << "ab";
    QTest::newRow("head tag with blanks and attributes") << "a< head lang=en>x< / head >b" << "ab";
    // The match runs from the first opening tag to the last closing one, so the "b" between the
    // two scripts is lost as well.
    QTest::newRow("script to the last end tag") << "a<script>1</script>b<SCRIPT>2</script>c" << "ac";
    QTest::newRow("style block") << "a<style type=\"text/css\">p{}</style>b" << "ab";
    QTest::newRow("blocks of different kinds") << "<head>h</head>x<style>s</style>y<script>j</script>z" << "xyz";
    QTest::newRow("nbsp removed") << "one&nbsp;two" << "onetwo";
    QTest::newRow("named entities") << "&bull;a&lsaquo;&rsaquo;&trade;&frasl;&copy;&REG;"
                                    << " * a<>(tm)/(c)(r)";
    // Tags must be removed before &lt; and &gt; are decoded. In the other order the decoded <b>
    // would be taken for markup and vanish.
    QTest::newRow("escaped tag stays text") << "&lt;b&gt;" << "<b>";
    QTest::newRow("entity too long stays") << "a&abcdefg;b" << "a&abcdefg;b";
    // The entity step counts UTF-16 units, as the text does: a character
    // outside the basic plane is two of them.
    QTest::newRow("entity of one emoji, two units") << "a&\U0001F600;b" << "ab";
    QTest::newRow("entity of four emoji, eight units") << "a&\U0001F600\U0001F600\U0001F600\U0001F600;b"
                                                      << "a&\U0001F600\U0001F600\U0001F600\U0001F600;b";
    // An escaped lone surrogate in the feed reads as one; the steps still
    // apply, the broken character shown as the replacement character.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "<b>bold</b>&nbsp;x<br>" + QChar(0xDC00)
                                    << QString(QChar(0xFFFD)) + "boldx\r" + QChar(0xFFFD);
    // Only blanks leave a blank behind. Line ends and tabs disappear without one, which is why
    // "b", "c" and "d" end up joined.
    QTest::newRow("white space collapsed") << "a  \n b\tc\r\nd" << "a bcd";
    QTest::newRow("tags removed") << "<b>bold</b> <i class=x>it</i>" << "bold it";
    QTest::newRow("plain text unchanged") << "Repair paste, 2 parts" << "Repair paste, 2 parts";
    QTest::newRow("empty") << "" << "";
}

void TestStripHtml::conversion()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(Classes::StripHTML(html), text);
}

void TestStripHtml::runReduction_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reduced");

    QTest::newRow("three breaks") << "\r\r\r" << "\r\r";
    // The reduction is not a plain cap: three breaks become two, but four become three. Code that
    // cut each run to a fixed length would fail here.
    QTest::newRow("four breaks") << "a\r\r\r\rb" << "a\r\r\rb";
    QTest::newRow("five tabs") << "\t\t\t\t\t" << "\t\t\t\t";
    QTest::newRow("short runs kept") << "a\r\rb\t\t\t\tc" << "a\r\rb\t\t\t\tc";
    QTest::newRow("runs apart") << "\r\r\r \r\r\r\t\t\t\t\t" << "\r\r \r\r\t\t\t\t";
    QTest::newRow("empty") << "" << "";
}

void TestStripHtml::runReduction()
{
    QFETCH(QString, text);
    QFETCH(QString, reduced);
    // The reference loop is held to the same hand-written results, because the two tests below
    // trust it to supply their expected values.
    QCOMPARE(literalBreakAndTabRuns(text), reduced);
    QCOMPARE(html::reduceBreakAndTabRuns(text), reduced);
}

void TestStripHtml::runReductionMatchesLoopOnEveryRunLength()
{
    for (int length = 0; length <= 400; ++length) {
        for (const QChar c : {QChar(u'\r'), QChar(u'\t')}) {
            // Alone, and inside a longer text (the loop runs as long as the whole text).
            for (const QString &text : {QString(length, c), QStringLiteral("x") + QString(length, c) + QString(50, u'y')}) {
                const QString expected = literalBreakAndTabRuns(text);
                if (html::reduceBreakAndTabRuns(text) != expected)
                    QFAIL(qPrintable(QStringLiteral("run of %1 x U+%2 in text of %3")
                                         .arg(length)
                                         .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                         .arg(text.size())));
            }
        }
    }
}

void TestStripHtml::runReductionMatchesLoopOnGeneratedText()
{
    // The fixed seed gives the same texts on every run, so the round number in a failure message
    // is enough to reproduce it.
    QRandomGenerator random(20261223);
    const QString alphabet = QStringLiteral("\r\t ab");
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // The upper bound is exclusive, so there are 0 to 39 pieces, and 0 covers the empty text.
        // Neighbouring pieces may draw the same character and form one longer run.
        const int pieces = random.bounded(0, 40);
        for (int i = 0; i < pieces; ++i) {
            // Runs of one character, long enough to meet several pattern lengths.
            const QChar c = alphabet.at(random.bounded(alphabet.size()));
            text += QString(random.bounded(1, 30), c);
        }
        const QString expected = literalBreakAndTabRuns(text);
        if (html::reduceBreakAndTabRuns(text) != expected) {
            QString shown = text;
            shown.replace(u'\r', QLatin1String("\\r")).replace(u'\t', QLatin1String("\\t"));
            QFAIL(qPrintable(QStringLiteral("round %1: \"%2\"").arg(round).arg(shown)));
        }
    }
}

void TestStripHtml::hugeSingleLineOnSecondaryThread_data()
{
    const int MiB = 1024 * 1024;
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QString mixed;
    while (mixed.size() < MiB)
        mixed += QStringLiteral("<p class=\"x\">Repair&nbsp;compound <b>fast</b> &amp; strong</p>");
    QTest::newRow("blanks") << QString(MiB, u' ') << " ";
    QTest::newRow("blanks between tabs") << QString(MiB / 2, u' ') + QString(MiB / 2, u'\t') + QString(10, u' ') << " ";
    QTest::newRow("long head block") << "a<head>" + QString(MiB, u'x') + "</head>b" << "ab";
    QTest::newRow("long tag") << "<div " + QString(MiB, u'x') + ">z" << "\r\rz";
    // Without an end tag there is no block to remove: only the tag itself goes and the long text
    // after it stays.
    QTest::newRow("long unclosed head") << "a<head>" + QString(MiB, u'x') << "a" + QString(MiB, u'x');
    QTest::newRow("many breaks") << QStringLiteral("<br>").repeated(MiB / 4) + "z"
                                 << html::reduceBreakAndTabRuns(QString(MiB / 4, u'\r')) + "z";
    // The empty expected text tells the test to check properties of the result instead of
    // comparing it whole.
    QTest::newRow("mixed markup") << mixed << QString();
}

void TestStripHtml::hugeSingleLineOnSecondaryThread()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QString result;
    // The result is written on the worker and read only after join(), so it needs no lock.
    std::thread worker([&] { result = Classes::StripHTML(html); });
    worker.join();
    QVERIFY(!Log::contains(QStringLiteral("Error")));
    if (!text.isEmpty()) {
        // Comparing the sizes first reports two readable numbers on a mismatch. The texts go
        // through QVERIFY, which does not print them.
        QCOMPARE(result.size(), text.size());
        QVERIFY(result == text);
    } else {
        // Every paragraph gives two breaks, reduced to a fixed short run.
        QVERIFY(!result.contains(u'<'));
        // &nbsp; and &amp; are both dropped without a blank in their place. The two blanks around
        // &amp; remain, which shows that white space is collapsed before the entities are removed.
        QVERIFY(result.contains(QStringLiteral("Repaircompound fast  strong")));
    }
}

QTEST_GUILESS_MAIN(TestStripHtml)
#include "tst_strip_html.moc"
