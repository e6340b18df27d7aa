// The saved documents of the device: their listing, the index of their text
// and the search inside them, from a temporary data folder.
#include "Library.h"
#include "LibraryModel.h"
#include "LibraryQuery.h"

#include "DataFolder.h"
#include "Log.h"
#include "PdfWriter.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <cstdio>

using namespace tvx;

namespace {

// A PDF with one page per text.
QByteArray pdfOf(const QStringList &pages)
{
    // A break goes in only before the second and later texts, so three texts take two breaks. The
    // page numbers that the search tests expect, counted from 0, rest on this.
    tvxdemo::PdfWriter pdf;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        pdf.addParagraph(pages.at(i));
    }
    return pdf.finish();
}

// Writes the bytes under the data folder and tells the library nothing. Tests use it for files
// that the library has to come across by itself, as after a download made by an earlier run.
QString put(const QString &key, const QByteArray &bytes)
{
    const QString path = DataFolder::root() + QLatin1Char('/') + key;
    test::writeFile(path, bytes);
    return path;
}

// The file is on disk before the library is told of it. Title and language may stay empty; the row
// of such a document then shows a text made from its type or number.
QString save(const QString &key, const QStringList &pages, const QString &title = {}, const QString &language = {})
{
    const QString path = put(key, pdfOf(pages));
    Library::instance().noteSaved(path, title, language, QStringLiteral("https://docs.example/") + key);
    return path;
}

QStringList keysOf(const QList<LibraryHit> &hits)
{
    QStringList keys;
    for (const LibraryHit &h : hits)
        keys.append(h.key);
    return keys;
}

LibraryTexts texts()
{
    LibraryTexts t;
    t.productName = [](const QString &number) {
        return number == QLatin1String("2100") ? QStringLiteral("Ceramic Coat") : QString();
    };
    t.typeName = [](const QString &type) { return QStringLiteral("type ") + type; };
    t.caseStudies = QStringLiteral("Case studies");
    t.caseStudy = QStringLiteral("Case study %1");
    t.formulation = QStringLiteral("Formulation %1");
    t.page = QStringLiteral("page %1");
    return t;
}

// The test binary run with this and a data folder indexes the folder, as the
// app does at start, until it is killed. Inside the second document's
// transaction it says which document it has committed and which it is
// storing, then holds that transaction open.
const QString IndexUntilKilled = QStringLiteral("--index-until-killed");

int indexUntilKilled(const QString &root)
{
    // The parent test forwards this process's error channel to its own, so log lines would end up
    // in the output of the test run.
    Log::setStderrEnabled(false);
    DataFolder::setRoot(root);
    QString first;
    // The hook takes the first key it sees as the first document and lets all pages of that one
    // pass. The first call with another key means that the indexer has moved on. The captured
    // string stays alive because this function never returns.
    LibraryIndex::setPageHook([&first](const QString &key, int) {
        if (first.isEmpty())
            first = key;
        if (key == first)
            return;
        std::printf("committed %s storing %s\n", qPrintable(first), qPrintable(key));
        // Output to a pipe is buffered. Without the flush the line would stay in this process, the
        // parent would wait in vain, and the kill would discard it.
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    });
    // Creating the library starts the indexing, so the data folder and the page hook have to be
    // set before this call.
    Library::instance();
    for (;;)
        QThread::sleep(60);
}

} // namespace

// Runs the library against temporary data folders. Each test that needs documents creates its
// TempEnv first and only then touches Library::instance(), which starts a library on that folder.
// Inside a test, Library::shutdown() followed by instance() plays the part of closing and
// restarting the app. Indexing goes on apart from the saving, so tests call waitUntilIndexed()
// before they rely on search results.
class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed check,
    // so no library is carried over to the next one.
    void cleanup() { Library::shutdown(); }

    void matchExpression_data();
    void matchExpression();
    void listsOnlyWhatTheAppSaved();
    void groupsByProductThenFormulation();
    void searchFindsPrefixesWithoutCaseOrAccents_data();
    void searchFindsPrefixesWithoutCaseOrAccents();
    void searchRanksAndMarksTheWords();
    void userTextIsNeverSyntax_data();
    void userTextIsNeverSyntax();
    void indexOfEarlierRunIsReadAtStart();
    void damagedIndexIsMadeAgain_data();
    void damagedIndexIsMadeAgain();
    void unreadablePdfIsListedAsNotSearchable();
    void newRevisionIsReadAgain();
    void vanishedDocumentIsNeitherListedNorFound();
    void outdatedMarkIsKept();
    void killedIndexerLeavesAUsableIndex();
};

// Each run of letters or digits becomes a quoted term with a star, that is, a prefix search for
// that word. The quotes are what turn OR, NOT and NEAR into plain words for the full-text query.
void TestLibrary::matchExpression_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expression");
    QTest::newRow("one word") << "resist" << "\"resist\"*";
    QTest::newRow("words and blanks") << "  epoxy   primer " << "\"epoxy\"* \"primer\"*";
    QTest::newRow("operators are words") << "wear OR NOT NEAR(x)" << "\"wear\"* \"OR\"* \"NOT\"* \"NEAR\"* \"x\"*";
    // A quote typed inside a word ends the word and is dropped, so no term can contain one and
    // break out of its own quotes.
    QTest::newRow("quotes and stars split") << "ab\"c* d'e" << "\"ab\"* \"c\"* \"d\"* \"e\"*";
    QTest::newRow("column filter") << "body:secret" << "\"body\"* \"secret\"*";
    // The expression keeps the accent. Matching without regard to accents is left to the index,
    // which the search test below checks.
    QTest::newRow("accents kept") << "Resistência" << "\"Resistência\"*";
    // Input without a single word gives an empty expression, not a quoted empty term.
    QTest::newRow("only punctuation") << "-- ** ()" << "";
    QTest::newRow("empty") << "" << "";
}

void TestLibrary::matchExpression()
{
    QFETCH(QString, typed);
    QFETCH(QString, expression);
    QCOMPARE(LibraryQuery::matchExpression(typed), expression);
}

void TestLibrary::listsOnlyWhatTheAppSaved()
{
    test::TempEnv env;
    // The two accepted shapes of a key: four parts with product, formulation, type and file, or
    // three parts with PAVO, a number and the file.
    save("2100/F1/PF/sheet.pdf", {"Data sheet"});
    save("PAVO/77/report.pdf", {"Case study"});
    // Not where the app saves documents, or not a PDF.
    put("2100/F1/XX/odd.pdf", pdfOf({"odd"}));
    // The folder is a good one here, so only the ending of the name can keep this file out.
    put("2100/F1/PF/notes.txt", "notes");
    put("loose.pdf", pdfOf({"loose"}));
    put("Projects/copy.pdf", pdfOf({"copy"}));
    put("PAVO/77/deeper/report.pdf", pdfOf({"deeper"}));
    // The name contains ".pdf" but does not end with it. A looser test of the name would list half
    // a download.
    put("2100/F1/PF/sheet.pdf.Ab12Cd", "a download not finished");

    QStringList keys;
    for (const LibraryEntry &e : Library::instance().entries())
        keys.append(e.key);
    // The order of entries() is not part of this test.
    keys.sort();
    QCOMPARE(keys, QStringList({"2100/F1/PF/sheet.pdf", "PAVO/77/report.pdf"}));
}

void TestLibrary::groupsByProductThenFormulation()
{
    test::TempEnv env;
    // Saved in a mixed order, so the order checked below has to come from rowsOf() and not from
    // the saving.
    save("3300/F2/CR/b.pdf", {"x"}, "Resistance chart", "us");
    save("2100/F9/PSS/c.pdf", {"x"}, "Safety sheet");
    save("2100/F1/SD/d.pdf", {"x"}, "Restricted");
    save("2100/F1/PF/e.pdf", {"x"});
    save("PAVO/5/f.pdf", {"x"});

    const QList<LibraryRow> rows = LibraryModel::rowsOf(Library::instance().entries(), texts());
    QStringList seen;
    // The formulation is printed only on the row that starts it, so an empty middle part means
    // that the heading is not repeated. In F1, "type PF" comes before "Restricted": rows of one
    // formulation are not sorted by the title shown.
    for (const LibraryRow &r : rows)
        seen.append(r.group + " | " + (r.firstOfFormulation ? r.formulation : QString()) + " | " + r.title);
    // The product without a name in the feed goes by its number; it sorts
    // before the names. The case studies come last.
    QCOMPARE(seen, QStringList({"3300 | Formulation F2 | Resistance chart",
                                "Ceramic Coat | Formulation F1 | type PF",
                                "Ceramic Coat |  | Restricted",
                                "Ceramic Coat | Formulation F9 | Safety sheet",
                                "Case studies |  | Case study 5"}));
    // The language code "us" is shown in capitals. Only the start is compared, which leaves open
    // what follows the last separator.
    QVERIFY(rows.first().detail.startsWith("type CR \u00B7 US \u00B7 "));
}

void TestLibrary::searchFindsPrefixesWithoutCaseOrAccents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const QString a = "1000/F1/PF/a.pdf", b = "2000/F1/CR/b.pdf";
    QTest::newRow("prefix") << "abra" << QStringList{a};
    QTest::newRow("case") << "POLYMER" << QStringList{b};
    QTest::newRow("accent typed without it") << "resistencia" << QStringList{a};
    QTest::newRow("accent typed on plain text") << "Pólymer" << QStringList{b};
    // Both prefixes occur on the one page of the first document: "resist" in "Resistência" and
    // "abras" in "abrasão".
    QTest::newRow("every word needed") << "resist abras" << QStringList{a};
    // The second document has "polymer" on its first page and "immersion" on its second. Words are
    // matched within one page, so the document is not found.
    QTest::newRow("words on two pages do not meet") << "polymer immersion" << QStringList{};
    QTest::newRow("not there") << "zinc" << QStringList{};
}

void TestLibrary::searchFindsPrefixesWithoutCaseOrAccents()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    test::TempEnv env;
    save("1000/F1/PF/a.pdf", {"Resistência à abrasão e ao impacto."});
    save("2000/F1/CR/b.pdf", {"Ceramic polymer composite.", "Chemical immersion table."});
    // The argument is a time limit in milliseconds. Searching without this wait would race with
    // the indexing.
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(keysOf(Library::instance().search(typed)), found);
}

void TestLibrary::searchRanksAndMarksTheWords()
{
    test::TempEnv env;
    // This first text lacks the word searched for. The document is replaced below, so a hit in it
    // proves that the new text was read.
    save("1000/F1/PF/once.pdf", {"General notes on surfaces and cleaning of the substrate before work starts."});
    save("2000/F1/PF/often.pdf", {"Cover page", "Intro", "Erosion. Erosion resistance against erosion and <more> erosion."});
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    save("3000/F1/PF/never.pdf", {"Nothing here"});
    put("1000/F1/PF/once.pdf", pdfOf({"General notes on erosion of the substrate before work starts."}));
    Library::instance().noteSaved(DataFolder::root() + "/1000/F1/PF/once.pdf", {}, {}, {});
    QVERIFY(Library::instance().waitUntilIndexed(20000));

    const QList<LibraryHit> hits = Library::instance().search("eros");
    QCOMPARE(keysOf(hits), QStringList({"2000/F1/PF/often.pdf", "1000/F1/PF/once.pdf"}));
    // Pages count from 0, so the third page of this document is 2.
    QCOMPARE(hits.at(0).page, 2);
    QCOMPARE(hits.at(1).page, 0);
    // The snippet is HTML: found words stand in bold tags, and the document's own "<more>" is
    // escaped so that it shows as text.
    QVERIFY2(hits.at(0).snippet.contains("<b>Erosion</b>") && hits.at(0).snippet.contains("&lt;more&gt;"),
             qPrintable(hits.at(0).snippet));
    // Each spelling is listed once, with its case kept, although the page has the word four times.
    QCOMPARE(hits.at(0).matched, QStringList({"Erosion", "erosion"}));
    // A smaller rank is a better hit.
    QVERIFY(hits.at(0).rank < hits.at(1).rank);

    // Snippets left for later come, in one batch and in any order, as they
    // would have come with the hits.
    LibraryIndex reader;
    QVERIFY(reader.open(DataFolder::root() + "/Library/index.sqlite", false));
    // With 0 as the last argument the hits come back without snippets, and hasSnippet tells this
    // apart from a snippet that is there.
    QList<LibraryHit> later = reader.search("eros", 50, 0);
    QCOMPARE(keysOf(later), keysOf(hits));
    QVERIFY(!later.at(0).hasSnippet && later.at(0).snippet.isEmpty());
    // The hits are filled in place through pointers into the list, so the list must not be resized
    // during the call. They are passed in reverse to show that order does not matter.
    reader.fillSnippets("eros", {&later[1], &later[0]});
    for (qsizetype i = 0; i < hits.size(); ++i) {
        QVERIFY(later.at(i).hasSnippet);
        QCOMPARE(later.at(i).snippet, hits.at(i).snippet);
        QCOMPARE(later.at(i).matched, hits.at(i).matched);
    }
    QVERIFY(hits.at(1).snippet.contains("<b>erosion</b>"));
}

void TestLibrary::userTextIsNeverSyntax_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("quote") << "\"";
    QTest::newRow("operators") << "AND OR NOT";
    QTest::newRow("brackets") << "(((";
    // "key" is also a column of the pages table, so this would be a column filter if it were not
    // quoted.
    QTest::newRow("column") << "key:x";
    QTest::newRow("sql") << "'); DROP TABLE files; --";
    QTest::newRow("caret and plus") << "^a + b";
}

void TestLibrary::userTextIsNeverSyntax()
{
    QFETCH(QString, typed);
    test::TempEnv env;
    // Holds the words of the rows, so that a query taken as plain text has something to find.
    save("1000/F1/PF/a.pdf", {"and or not key x drop table files a b"});
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    // Cleared right before the search, so that the check below sees only what the search logged. A
    // query that breaks shows up there and not in the return value.
    Log::clearCapture();
    (void)Library::instance().search(typed);
    QVERIFY2(!Log::containsPart("failed"), qPrintable(Log::captured().join("\n")));
    QCOMPARE(Library::instance().entries().size(), 1);
    // Each word is looked for as text.
    if (typed.contains("DROP"))
        QCOMPARE(Library::instance().search(typed).size(), 1);
}

void TestLibrary::indexOfEarlierRunIsReadAtStart()
{
    test::TempEnv env;
    // Saved before the index existed (or by an earlier version of the app).
    const QString path = put("1000/F1/PF/a.pdf", pdfOf({"Wear protection"}));
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(Library::instance().search("wear").size(), 1);
    // Closes the index, so the next instance() starts like a new run of the app.
    Library::shutdown();
    QVERIFY(QFile::exists(DataFolder::root() + "/Library/index.sqlite"));

    // A file of the same size and date is not read again at the next start:
    // these bytes, if read, would make the document unsearchable.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Read before the write, which changes the date.
    const QDateTime modified = QFileInfo(path).lastModified();
    const qint64 size = f.size();
    // The file was opened without truncation, so writing as many bytes as it holds keeps its size.
    // The flush comes before the date is set back, since bytes written out later would change the
    // date again.
    QVERIFY(f.write(QByteArray(size, 'x')) == size && f.flush());
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    f.close();
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(Library::instance().search("wear").size(), 1);
    QCOMPARE(Library::instance().entries().value(0).search, LibraryEntry::Search::Ready);
}

void TestLibrary::damagedIndexIsMadeAgain_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("not a database") << QByteArray("this is no SQLite file at all, just some bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("other version") << QByteArray("version");
}

void TestLibrary::damagedIndexIsMadeAgain()
{
    QFETCH(QByteArray, damage);
    test::TempEnv env;
    save("1000/F1/PF/a.pdf", {"Wear protection"}, "Product data");
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    Library::shutdown();
    const QString file = DataFolder::root() + "/Library/index.sqlite";
    // This value is a marker and is never written to the file. The row keeps a sound database and
    // changes only its version number.
    if (damage == "version") {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery(db).exec("PRAGMA user_version=0");
        db.close();
        // Qt wants no handle on a connection left when it is removed, so the variable is emptied
        // first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("damage");
    } else {
        // SQLite keeps recent changes in these side files. Left in place, they would belong to the
        // old database and not to the damaged file put in its place.
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        put("Library/index.sqlite", damage);
    }
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(keysOf(Library::instance().search("protect")), QStringList({"1000/F1/PF/a.pdf"}));
    // What the app recorded of the document does not live in the index.
    QCOMPARE(Library::instance().entries().value(0).title, QString("Product data"));
}

void TestLibrary::unreadablePdfIsListedAsNotSearchable()
{
    test::TempEnv env;
    Log::clearCapture();
    put("1000/F1/PF/broken.pdf", "%PDF-1.4 cut short");
    save("1000/F1/CR/good.pdf", {"Readable"});
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QList<LibraryEntry> entries = Library::instance().entries();
    // Sorted by key so that the positions below are fixed: "CR" comes before "PF", which puts the
    // broken document second.
    std::sort(entries.begin(), entries.end(), [](auto &a, auto &b) { return a.key < b.key; });
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).key, QString("1000/F1/CR/good.pdf"));
    QCOMPARE(entries.at(0).search, LibraryEntry::Search::Ready);
    QCOMPARE(entries.at(1).search, LibraryEntry::Search::Unreadable);
    QVERIFY(Log::contains("Saved document cannot be searched, 1000/F1/PF/broken.pdf: not a readable PDF"));
    QVERIFY(LibraryModel::rowsOf(entries, texts()).at(1).unsearchable);
}

void TestLibrary::newRevisionIsReadAgain()
{
    test::TempEnv env;
    const QString path = save("1000/F1/PF/a.pdf", {"Old revision mentions graphite."});
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(Library::instance().search("graphite").size(), 1);
    // Marks the first copy as outdated, so that the check below can show that saving a new copy
    // takes the mark away.
    Library::instance().noteOutdated(path, true);

    save("1000/F1/PF/a.pdf", {"New revision mentions basalt."});
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(Library::instance().search("graphite").size(), 0);
    QCOMPARE(Library::instance().search("basalt").size(), 1);
    QVERIFY(!Library::instance().entries().value(0).outdated); // a new copy is current

    // Replaced while the app was not running: read again at the next start.
    Library::shutdown();
    // Only the disk changes here. The longer text gives the file another size, so the change can
    // be noticed even if the dates were equal.
    put("1000/F1/PF/a.pdf", pdfOf({"Third revision mentions quartz and more text."}));
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(Library::instance().search("basalt").size(), 0);
    QCOMPARE(Library::instance().search("quartz").size(), 1);
}

void TestLibrary::vanishedDocumentIsNeitherListedNorFound()
{
    test::TempEnv env;
    const QString path = save("1000/F1/PF/a.pdf", {"Vanishing text"});
    save("1000/F1/CR/b.pdf", {"Vanishing too"});
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    // Removed without telling the library, which still has its text in the index.
    QVERIFY(QFile::remove(path));
    QCOMPARE(Library::instance().entries().size(), 1);
    QCOMPARE(keysOf(Library::instance().search("vanish")), QStringList({"1000/F1/CR/b.pdf"}));
    // At the next start the index lets it go as well.
    Library::shutdown();
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QCOMPARE(keysOf(Library::instance().search("vanish")), QStringList({"1000/F1/CR/b.pdf"}));
    // Gone before the library was first listed: the search looks at the disk.
    QVERIFY(QFile::remove(DataFolder::root() + "/1000/F1/CR/b.pdf"));
    QVERIFY(Library::instance().search("vanish").isEmpty());
}

void TestLibrary::outdatedMarkIsKept()
{
    test::TempEnv env;
    const QString path = save("1000/F1/PF/a.pdf", {"x"}, "Sheet", "e");
    Library::instance().noteOutdated(path, true);
    // There is no wait for the indexing before this, so mark, title and language must be kept
    // without it.
    Library::shutdown();
    const LibraryEntry e = Library::instance().entries().value(0);
    QVERIFY(e.outdated);
    QCOMPARE(e.title, QString("Sheet"));
    QCOMPARE(e.language, QString("e"));
    QVERIFY(LibraryModel::rowsOf({e}, texts()).value(0).outdated);
}

void TestLibrary::killedIndexerLeavesAUsableIndex()
{
    test::TempEnv env;
    // Five documents of three pages, each with a word of its own.
    const QStringList words{"zircon", "basalt", "garnet", "quartz", "feldspar"};
    // The number in the key carries the position of the word: 1002/F1/PF/sheet.pdf holds "garnet",
    // the word at position 2. wordOf below turns this around.
    const auto keyOf = [](qsizetype i) { return QString("%1/F1/PF/sheet.pdf").arg(1000 + i); };
    // The word is on the first and third page, yet the searches below expect the key once: a
    // document gives one hit, however many pages match.
    for (qsizetype i = 0; i < words.size(); ++i)
        put(keyOf(i), pdfOf({"Coating, page one: " + words[i], "Coating, page two", "Coating, page three: " + words[i]}));

    // The app indexing them at start, killed inside the second document's
    // transaction: its output names the document committed and the one cut.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same test binary again; main() sees the option and goes to indexUntilKilled()
    // instead of running tests.
    child.start(QCoreApplication::applicationFilePath(), {IndexUntilKilled, DataFolder::root()});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Output may arrive in pieces, so it is gathered until the line is complete. If the child ends
    // or stays silent for a minute, the loop stops and the check of the four parts fails.
    while (!said.contains('\n') && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    // A kill gives the child no chance to commit, roll back or close the database.
    child.kill();
    QVERIFY(child.waitForFinished(30000));
    // Shows that the child was really cut off and did not end by itself beforehand.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QStringList parts = QString::fromUtf8(said).trimmed().split(' ');
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts.at(0), QString("committed"));
    const QString committed = parts.at(1), cut = parts.at(3);
    const auto wordOf = [&](const QString &key) { return words.value(key.section('/', 0, 0).toInt() - 1000); };

    // The index opens as the kill left it, whole: nothing to make again, the
    // committed document found, the cut one not there at all.
    const QString file = DataFolder::root() + "/Library/index.sqlite";
    {
        // Opened directly and not through Library, which would start indexing the remaining
        // documents and hide the state left by the kill. The block closes it again before the
        // library opens the file.
        LibraryIndex index;
        QVERIFY(index.open(file));
        QVERIFY(!index.wasRebuilt());
        QCOMPARE(index.files().keys(), QStringList{committed});
        QCOMPARE(keysOf(index.search(wordOf(committed))), QStringList{committed});
        QVERIFY(index.search(wordOf(cut)).isEmpty());
    }

    // The next start reads the others, and every document is there once.
    Log::clearCapture();
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QVERIFY(!Log::containsPart("unusable"));
    for (qsizetype i = 0; i < words.size(); ++i)
        QCOMPARE(keysOf(Library::instance().search(words.at(i))), QStringList{keyOf(i)});
    LibraryIndex reader;
    QVERIFY(reader.open(file, false));
    QSqlQuery pages(reader.database());
    // Counts the stored pages of each document. One that was stored twice would show 6 instead of
    // 3, which a search giving one hit per document would not reveal.
    QVERIFY(pages.exec("SELECT key, count(*) FROM pages GROUP BY key ORDER BY key"));
    QStringList counts;
    while (pages.next())
        counts.append(pages.value(0).toString() + " " + pages.value(1).toString());
    QCOMPARE(counts, QStringList({keyOf(0) + " 3", keyOf(1) + " 3", keyOf(2) + " 3", keyOf(3) + " 3", keyOf(4) + " 3"}));
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Has to come before qExec(), which would take the option for one of its own and reject it.
    // The count of 3 is the program, the option and the data folder.
    if (argc == 3 && IndexUntilKilled == QLatin1String(argv[1]))
        return indexUntilKilled(QString::fromLocal8Bit(argv[2]));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestLibrary test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_library.moc"
