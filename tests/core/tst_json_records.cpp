/*
 * Fixes the exact JSON text of the saved records, the rules for reading it back, and the care
 * taken of the projects file on disk. The JsonHelper and json tests work on text in memory, while
 * the ProjectsFile tests go through a data folder that init() sets up anew for each test and each
 * data row. Strings have a second, independent writer, earlierLiteral(): earlierWriterBytes()
 * first checks it against literals written by hand, then stringsMatchEarlierWriter() uses it as
 * the reference for random texts. Reading tests start their ok flag at the opposite of the
 * expected result where the call has to set it.
 */
#include "DataFolder.h"
#include "JsonHelper.h"
#include "Log.h"
#include "ProjectsFile.h"
#include "Records.h"
#include "TestEnv.h"

#include <QDir>
#include <QRandomGenerator>
#include <optional>
#include <QtTest>

using namespace tvx;
using namespace std::literals;

class TestJsonRecords : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Tests that count captured log lines rely on this
    // fresh start: they expect exactly none, one or two lines.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }
    void defaultProjectIsExact();
    void writesMembersInDeclarationOrderWithEscapes();
    void prettyPrintReadsBack();
    void projectItemRoundTrip();
    void bareProductArray();
    void readingRules_data();
    void readingRules();
    void unreadableText_data();
    void unreadableText();
    void searchAnswerAsOneObject();
    void projectsFileWriteAndRead();
    void projectsFileMissing();
    void projectsFileUnreadableKeptAside_data();
    void projectsFileUnreadableKeptAside();
    void projectsFileReplacedUnreadKeepsCopy();
    void projectsFileWithByteOrderMark();
    void projectsFileChangedInPlace();
    void earlierWriterBytes_data();
    void earlierWriterBytes();
    void earlierWriterLayout();
    void stringsMatchEarlierWriter();

private:
    // Dereferences m_env unchecked, so it may be called only between init() and cleanup().
    QString data() const { return m_env->dataDir(); }
    // Optional because one test object serves all tests, while the environment has to be torn down
    // and built again between them.
    std::optional<test::TempEnv> m_env;
};

void TestJsonRecords::defaultProjectIsExact()
{
    // Only Name is set. The unset texts must still be written, as "" and not as null or left out,
    // and the empty list as [].
    Project p;
    p.Name = QStringLiteral("My Documents");
    const QString text = JsonHelper::ToJson(QList<Project>{p});
    QCOMPARE(text, QStringLiteral(R"({"array":[{"Name":"My Documents","Description":"","ImageURL":"","Items":[]}]})"));
    // 10 characters for the opening up to the bracket, 65 for the project, 2 to close: 77.
    QCOMPARE(text.size(), 77);
    QCOMPARE(JsonHelper::ToJson(QList<Project>{}), QStringLiteral(R"({"array":[]})"));
}

void TestJsonRecords::writesMembersInDeclarationOrderWithEscapes()
{
    PAVOResults r;
    r.nbHits = -3;
    r.exhaustiveNbHits = true;
    r.query = QStringLiteral("a\"b\\c\n\t\x01/é");
    r.hits.append(PAVO{});
    r.hits[0].id = 7;
    r.hits[0].objectID = QStringLiteral("x");
    const QString text = json::toJson(r);
    QVERIFY(text.startsWith(QStringLiteral(R"({"hits":[{"id":7,"volumenum":"","pavonum":"")")));
    QVERIFY(text.contains(QStringLiteral(R"("pic4":"","objectID":"x"}],"nbHits":-3,"page":0,"nbPages":0,)"
                                         R"("hitsPerPage":0,"exhaustiveNbHits":true,"query":"a\"b\\c\n\t\u0001/é",)"
                                         R"("param":"","processingTimeMS":0})")));
    // Works as a check for the compact form only because no value in r contains a space.
    QVERIFY(!text.contains(u' '));
    const auto back = json::fromJson<PAVOResults>(text);
    QVERIFY(back);
    QCOMPARE(back->query, r.query);
    QCOMPARE(back->hits.size(), 1);
    QCOMPARE(back->hits[0].id, 7);
}

void TestJsonRecords::prettyPrintReadsBack()
{
    Project p;
    p.Name = QStringLiteral("Site A");
    p.Items = {ProjectItem{QStringLiteral("1234 Data sheet"), QString(), QStringLiteral("/d/x.pdf"), 0}};
    const QString pretty = JsonHelper::ToJson(QList<Project>{p}, true);
    QVERIFY(pretty.contains(u'\n'));
    QVERIFY(pretty.contains(QStringLiteral("\"Name\": \"Site A\"")));
    // Leaving out the second argument must mean the compact form, the one the file tests compare
    // against.
    QCOMPARE(JsonHelper::ToJson(QList<Project>{p}, false), JsonHelper::ToJson(QList<Project>{p}));
    bool ok = false;
    const QList<Project> back = JsonHelper::FromJson<Project>(pretty, &ok);
    QVERIFY(ok);
    // Compares the written text of both lists, which covers every written member at once without
    // naming each field.
    QCOMPARE(JsonHelper::ToJson(back), JsonHelper::ToJson(QList<Project>{p}));
}

void TestJsonRecords::projectItemRoundTrip()
{
    Project p;
    p.Items = {ProjectItem{QStringLiteral("Volume - 3, No - 12, Pump"), QString(), QStringLiteral("/d/PAVO/12/a.pdf"), 1}};
    const QString text = JsonHelper::ToJson(QList<Project>{p});
    QVERIFY(text.contains(QStringLiteral(R"("Language":"")")));
    const QList<Project> back = JsonHelper::FromJson<Project>(text);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].Items.size(), 1);
    QCOMPARE(back[0].Items[0].Type, 1);
    QCOMPARE(back[0].Items[0].URL, QStringLiteral("/d/PAVO/12/a.pdf"));
    // QString() compares equal to an empty text, so this does not tell a null string from an empty
    // one.
    QCOMPARE(back[0].Items[0].Language, QString());
}

void TestJsonRecords::bareProductArray()
{
    // A bare array, as opposed to the object with an "array" member that FromJson() takes. The
    // second product lacks most members and has an unknown one with nested values, which the
    // reader must step over whole.
    const QString feed = QStringLiteral(
        R"([{"wordpress_id":"11","series_id":"3","series_name":"Metal","number":"1111","name":"Super Metal",)"
        R"("CR":"a","PF":"b","PSS":"c","IF":"d","CE":"e","short_description":"<b>s</b>","long_description":"l"},)"
        R"({"number":"2222","extra":{"deep":[1,2]},"name":"Other"}])");
    bool ok = false;
    const QList<Product> products = JsonHelper::getJsonArray<Product>(feed, &ok);
    QVERIFY(ok);
    QCOMPARE(products.size(), 2);
    const Product &a = products[0];
    // All twelve fields are compared in one go, each with its own value, so two fields swapped by
    // mistake would show.
    QCOMPARE(QStringList({a.wordpress_id, a.series_id, a.series_name, a.number, a.name, a.CR, a.PF, a.PSS, a.IF,
                          a.CE, a.short_description, a.long_description}),
             QStringList({"11", "3", "Metal", "1111", "Super Metal", "a", "b", "c", "d", "e", "<b>s</b>", "l"}));
    QCOMPARE(products[1].number, QStringLiteral("2222"));
    QCOMPARE(products[1].CE, QString());

    QVERIFY(JsonHelper::getJsonArray<Product>(QStringLiteral("[]"), &ok).isEmpty());
    QVERIFY(ok);
    // In the bare form an empty text counts as an empty list and succeeds. FromJson() calls the
    // same text unreadable, which is why unreadableText() leaves the bare form out for its empty
    // row.
    QVERIFY(JsonHelper::getJsonArray<Series>(QString(), &ok).isEmpty());
    QVERIFY(ok);
}

// Each row: a series object and the series it must read as.
void TestJsonRecords::readingRules_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("name");

    QTest::newRow("all members") << R"({"id":4,"slug":"ceramic","name":"Ceramic","short_description":"s"})" << 4
                                 << "ceramic" << "Ceramic";
    QTest::newRow("names are case-sensitive") << R"({"ID":4,"Slug":"x","NAME":"y"})" << 0 << "" << "";
    // Nothing is converted between kinds: the mistyped member keeps its default, and its
    // neighbours in the same object are still read.
    QTest::newRow("string where int declared") << R"({"id":"4","slug":"a"})" << 0 << "a" << "";
    QTest::newRow("number where text declared") << R"({"id":2,"slug":17,"name":null})" << 2 << "" << "";
    // A fraction is neither rounded nor cut to 2; the field stays at 0.
    QTest::newRow("fraction for int") << R"({"id":2.5})" << 0 << "" << "";
    QTest::newRow("int out of range") << R"({"id":4294967296})" << 0 << "" << "";
    // The lowest int must survive. The expected value is written with LL because 2147483648 does
    // not fit an int before the minus is applied.
    QTest::newRow("negative int") << R"({"id":-2147483648})" << int(-2147483648LL) << "" << "";
    QTest::newRow("object where text declared") << R"({"slug":{"a":1},"name":[1]})" << 0 << "" << "";
    QTest::newRow("unknown members") << R"({"x":[{"y":1}],"id":1})" << 1 << "" << "";
}

void TestJsonRecords::readingRules()
{
    QFETCH(QString, object);
    QFETCH(int, id);
    QFETCH(QString, slug);
    QFETCH(QString, name);
    bool ok = false;
    const QList<Series> list = JsonHelper::getJsonArray<Series>(QLatin1Char('[') + object + QLatin1Char(']'), &ok);
    // A member of the wrong kind is no failure of the text, so ok is true for every row, even
    // where nothing could be taken over.
    QVERIFY(ok);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].id, id);
    QCOMPARE(list[0].slug, slug);
    QCOMPARE(list[0].name, name);
}

void TestJsonRecords::unreadableText_data()
{
    QTest::addColumn<QString>("wrapped");
    QTest::newRow("empty") << "";
    // Well-formed JSON, yet not the object that FromJson() expects.
    QTest::newRow("top-level array") << "[{\"Name\":\"a\"}]";
    QTest::newRow("truncated") << R"({"array":[{"Name":"a"})";
    QTest::newRow("not json") << "<html>502 Bad Gateway</html>";
    // The word that the text loader hands to its callback when a download fails; it must not pass
    // for an empty list.
    QTest::newRow("failure marker") << "error";
}

void TestJsonRecords::unreadableText()
{
    QFETCH(QString, wrapped);
    bool ok = true;
    QVERIFY(JsonHelper::FromJson<Contact>(wrapped, &ok).isEmpty());
    QVERIFY(!ok);
    // The bare form wraps the text first; broken text fails the same way.
    if (!wrapped.isEmpty()) {
        // Set again because the first call cleared it. The added comma matters for the top-level
        // array row: without it that text would be perfectly good in the bare form, and the row
        // would not fail.
        ok = true;
        QVERIFY(JsonHelper::getJsonArray<Contact>(wrapped + QLatin1Char(','), &ok).isEmpty());
        QVERIFY(!ok);
    }
}

void TestJsonRecords::searchAnswerAsOneObject()
{
    // The middle hit is a text where an object belongs, and the first carries an unknown member
    // with an empty object in it.
    const auto r = json::fromJson<PAVOResults>(QStringLiteral(
        R"({"hits":[{"id":5,"pavonum":"77","title":"Pump","_highlightResult":{}}, "bad", {"id":6}],)"
        R"("nbHits":3,"page":1,"nbPages":2,"hitsPerPage":20,"exhaustiveNbHits":true,"query":"pump","params":"x"})"));
    QVERIFY(r);
    QCOMPARE(r->hits.size(), 3);
    QCOMPARE(r->hits[0].pavonum, QStringLiteral("77"));
    QCOMPARE(r->hits[1].id, 0); // an element of the wrong kind keeps its place as a default hit
    QCOMPARE(r->hits[2].id, 6);
    QCOMPARE(r->nbPages, 2);
    QVERIFY(r->exhaustiveNbHits);
    // The text calls this member "params" and the struct "param". Names must match exactly, so it
    // counts as unknown and the field stays empty.
    QCOMPARE(r->param, QString());
}

void TestJsonRecords::projectsFileWriteAndRead()
{
    Project a;
    a.Name = QStringLiteral("My Documents");
    Project b;
    // Quotes test the escaping, the dash and the Ü the multi-byte UTF-8, both on their way through
    // a real file.
    b.Name = QStringLiteral("Bridge \"North\" — Ünit 2");
    b.Items = {ProjectItem{QStringLiteral("1111 TDS"), QString(), QStringLiteral("/x/1111/1/TDS/a.pdf"), 0}};
    QVERIFY(ProjectsFile::write({a, b}));
    const QString path = data() + QStringLiteral("/Projects/projects.txt");
    QCOMPARE(*ProjectsFile::filePath(), path);
    const QByteArray bytes = *DataFolder::readBytes(path);
    // The reader accepts a byte-order mark, as projectsFileWithByteOrderMark() shows, but the
    // writer must not put one in.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // The file is the compact text and nothing more, not even a line end after it.
    QCOMPARE(QString::fromUtf8(bytes), JsonHelper::ToJson(QList<Project>{a, b}));
    bool ok = false;
    const QList<Project> back = ProjectsFile::read(&ok);
    QVERIFY(ok);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[1].Name, b.Name);
    QCOMPARE(back[1].Items[0].URL, b.Items[0].URL);
}

void TestJsonRecords::projectsFileMissing()
{
    // A missing file is an empty list and a success, with nothing logged. A file that exists but
    // holds no bytes is a different matter: it is the first row of the unreadable ones.
    bool ok = false;
    QVERIFY(!ProjectsFile::exists());
    QVERIFY(ProjectsFile::read(&ok).isEmpty());
    QVERIFY(ok);
    QVERIFY(Log::captured().isEmpty());
}

void TestJsonRecords::projectsFileUnreadableKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated") << QByteArray(R"({"array":[{"Name":"My Documents","Items":[{"Name":"x")");
    // The length is given because the data begins with a zero byte, where a constructor without it
    // would stop: 3 bytes plus the 7 of "garbage" make 10.
    QTest::newRow("binary") << QByteArray("\x00\xff\x10garbage", 10);
}

void TestJsonRecords::projectsFileUnreadableKeptAside()
{
    QFETCH(QByteArray, content);
    const QString path = data() + QStringLiteral("/Projects/projects.txt");
    QVERIFY(DataFolder::writeBytes(path, content));
    // Lists the folder anew at each call. The copies are found by pattern, since the test does not
    // know what follows the hyphen.
    const auto copies = [this] {
        return QDir(data() + QStringLiteral("/Projects"))
            .entryList({QStringLiteral("projects.txt.unreadable-*")}, QDir::Files);
    };

    bool ok = true;
    QVERIFY(ProjectsFile::read(&ok).isEmpty());
    QVERIFY(!ok);
    QCOMPARE(Log::captured().size(), 1);
    QVERIFY(Log::captured().first().startsWith(QStringLiteral("Projects file unreadable")));
    QCOMPARE(*DataFolder::readBytes(path), content); // left in place
    QCOMPARE(copies().size(), 1);
    // The copy has to match byte for byte, zero bytes included, so it must be made from the raw
    // content and not from decoded text.
    QCOMPARE(*DataFolder::readBytes(data() + QStringLiteral("/Projects/") + copies().first()), content);

    // Reading again logs again but keeps no second copy of the same bytes.
    ProjectsFile::read(&ok);
    QCOMPARE(Log::captured().size(), 2);
    QCOMPARE(copies().size(), 1);

    // Replacing the file later keeps the copy; the new list is readable.
    Project p;
    p.Name = QStringLiteral("Fresh");
    // The bytes being replaced already have their copy from the reading above, so writing over
    // them must not add another.
    QVERIFY(ProjectsFile::write({p}));
    QCOMPARE(copies().size(), 1);
    QCOMPARE(ProjectsFile::read(&ok).first().Name, QStringLiteral("Fresh"));
    QVERIFY(ok);
}

void TestJsonRecords::projectsFileReplacedUnreadKeepsCopy()
{
    // A writer that never read the broken file must not destroy it either.
    const QString folder = data() + QStringLiteral("/Projects");
    QVERIFY(DataFolder::writeBytes(folder + QStringLiteral("/projects.txt"), "{\"array\":[{\"Name\""));
    // write() is the first call to meet the broken file here. It has to look at what it is about
    // to replace and copy it first; otherwise the only trace of the user's projects would be lost.
    QVERIFY(ProjectsFile::write({}));
    const QStringList copies = QDir(folder).entryList({QStringLiteral("projects.txt.unreadable-*")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(*DataFolder::readBytes(folder + QLatin1Char('/') + copies.first()), QByteArray("{\"array\":[{\"Name\""));
    QCOMPARE(*DataFolder::readBytes(folder + QStringLiteral("/projects.txt")), QByteArray("{\"array\":[]}"));
}

void TestJsonRecords::projectsFileWithByteOrderMark()
{
    const QString path = data() + QStringLiteral("/Projects/projects.txt");
    // The three bytes of the UTF-8 byte-order mark come before otherwise good text; they must be
    // skipped and not make the file unreadable.
    QVERIFY(DataFolder::writeBytes(path, QByteArray("\xEF\xBB\xBF") + R"({"array":[{"Name":"My Documents"}]})"));
    bool ok = false;
    const QList<Project> list = ProjectsFile::read(&ok);
    QVERIFY(ok);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].Name, QStringLiteral("My Documents"));
}

// The store skips parsing a file that holds the bytes it last wrote; a change
// of the same size, also past the first blocks it compares, is still seen.
void TestJsonRecords::projectsFileChangedInPlace()
{
    QList<Project> list;
    // A thousand projects come to about 136,000 bytes, just above the 131,072 checked below.
    // Shorter names or paths could push the file under that limit.
    for (int i = 0; i < 1000; ++i) {
        Project p;
        // Padded to four digits, so the names have equal length and the last one is "Site 0999".
        p.Name = QStringLiteral("Site %1").arg(i, 4, 10, QLatin1Char('0'));
        p.Items = {ProjectItem{QStringLiteral("Doc"), QString(), QStringLiteral("/d/%1/some/longer/path.pdf").arg(i), 0}};
        list.append(p);
    }
    QVERIFY(ProjectsFile::write(list));
    const QString path = *ProjectsFile::filePath();
    QByteArray bytes = *DataFolder::readBytes(path);
    QVERIFY(bytes.size() > 2 * 65536);
    // ReadWrite does not cut the file off, so new content of the same length goes over the old in
    // the same file. The size therefore gives no hint of the change. The file is closed when f
    // goes out of scope.
    const auto overwriteInPlace = [&path](const QByteArray &content) {
        QFile f(path);
        return f.open(QIODevice::ReadWrite) && f.write(content) == content.size();
    };

    // In "Site 0999" index 6 is the first 9, so the name becomes "Site 0799". Taking the last
    // match puts the change near the end of the file, far beyond its first 65,536 bytes.
    bytes[bytes.lastIndexOf("Site 0999") + 6] = '7';
    QVERIFY(overwriteInPlace(bytes));
    bool ok = false;
    const QList<Project> back = ProjectsFile::read(&ok);
    QVERIFY(ok);
    QCOMPARE(back.size(), 1000);
    QCOMPARE(back.last().Name, QStringLiteral("Site 0799"));

    // Broken in place at its end: the next write keeps a copy of it first.
    bytes[bytes.size() - 1] = ' ';
    QVERIFY(overwriteInPlace(bytes));
    QVERIFY(ProjectsFile::write(list));
    const QStringList copies =
        QDir(data() + QStringLiteral("/Projects")).entryList({QStringLiteral("projects.txt.unreadable-*")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    // The copy must hold the bytes as changed on disk, "Site 0799" and the lost brace included,
    // and not the ones the store remembers writing.
    QCOMPARE(*DataFolder::readBytes(data() + QStringLiteral("/Projects/") + copies.first()), bytes);
    QCOMPARE(ProjectsFile::read(&ok).last().Name, QStringLiteral("Site 0999"));
    QVERIFY(ok);
}

namespace {

// Builds a text from exact UTF-16 units. The length comes from the view, so a U+0000 inside does
// not end the text, and lone surrogates are taken over unchanged. The cast relies on QChar being a
// plain 16-bit unit.
QString units(std::u16string_view s) { return QString(reinterpret_cast<const QChar *>(s.data()), qsizetype(s.size())); }

// How the app's earlier writer wrote a text: its QString::toUtf8() bytes,
// escaped byte by byte. Files in this form are read by earlier versions.
QByteArray earlierLiteral(const QString &text)
{
    QByteArray out = "\"";
    // Works on bytes after the conversion to UTF-8, so a lone surrogate has already become "?" by
    // the time the escapes are chosen.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

} // namespace

// Each row: a text and its literal in the file, as the earlier writer wrote it.
void TestJsonRecords::earlierWriterBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("literal");
    QTest::newRow("empty") << QString() << QByteArray(R"("")");
    // Quote and backslash gain a backslash each; the slash stays bare.
    QTest::newRow("quote, backslash, slash") << R"(a"b\c/d)" << QByteArray(R"("a\"b\\c/d")");
    QTest::newRow("short escapes") << "\b\f\n\r\t" << QByteArray(R"("\b\f\n\r\t")");
    // DEL, 0x7f, lies above the control range tested and goes out as it is. The literal is no raw
    // string because it has to hold that very byte.
    QTest::newRow("other controls, DEL") << units(u"\0\x01\x1f \x7f"sv) << QByteArray("\"\\u0000\\u0001\\u001f \x7f\"");
    QTest::newRow("two and three bytes") << QString::fromUtf8("Ünit — 設備 €")
                                         << QByteArray("\"\xc3\x9cnit \xe2\x80\x94 \xe8\xa8\xad\xe5\x82\x99 \xe2\x82\xac\"");
    // Two UTF-16 units form one character and must give one four-byte sequence, not two of three
    // bytes.
    QTest::newRow("surrogate pair") << units(u"\U0001F527 x"sv) << QByteArray("\"\xf0\x9f\x94\xa7 x\"");
    // The literal is split before b because b is a hex digit and would otherwise be read as part
    // of the \x escape.
    QTest::newRow("lone high surrogate") << units(u"a\xD800" "b"sv) << QByteArray(R"("a?b")");
    QTest::newRow("lone low surrogate") << units(u"a\xDC00" "b"sv) << QByteArray(R"("a?b")");
    QTest::newRow("high surrogate at the end") << units(u"ab\xD83D"sv) << QByteArray(R"("ab?")");
    // Low before high makes no pair, so each unit is replaced by itself and two question marks
    // appear.
    QTest::newRow("pair in the wrong order") << units(u"\xDE27\xD83D"sv) << QByteArray(R"("??")");
    // Inside a text a byte-order mark is an ordinary character. It and the two noncharacters are
    // kept, at three bytes each, and not replaced.
    QTest::newRow("byte-order mark, noncharacters") << units(u"\xFEFF\xFFFE\xFFFF"sv)
                                                    << QByteArray("\"\xef\xbb\xbf\xef\xbf\xbe\xef\xbf\xbf\"");
}

void TestJsonRecords::earlierWriterBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, literal);
    // Checks the reference itself first, since stringsMatchEarlierWriter() depends on it.
    QCOMPARE(earlierLiteral(text), literal);
    Project p;
    p.Name = text;
    p.Items = {ProjectItem{text, QString(), QStringLiteral("/d/x.pdf"), 1}};
    // The second, untouched project brings in the comma between elements and the form of an empty
    // Items list.
    const QList<Project> list{p, Project{}};
    const QByteArray expected = R"({"array":[{"Name":)" + literal + R"(,"Description":"","ImageURL":"","Items":[{"Name":)"
                                + literal + R"(,"Language":"","URL":"/d/x.pdf","Type":1}]},)"
                                + R"({"Name":"","Description":"","ImageURL":"","Items":[]}]})";
    QVERIFY(ProjectsFile::write(list));
    QCOMPARE(*DataFolder::readBytes(*ProjectsFile::filePath()), expected);
    QCOMPARE(JsonHelper::ToJsonUtf8(list), expected);
    // The expected bytes are decoded for this comparison, so the QString form must show "?" for a
    // lone surrogate too and not keep the unit.
    QCOMPARE(JsonHelper::ToJson(list), QString::fromUtf8(expected));
}

void TestJsonRecords::earlierWriterLayout()
{
    Project p;
    p.Name = QStringLiteral("x");
    // The lowest int checks that the number is written whole, with its sign.
    p.Items = {ProjectItem{QStringLiteral("y"), QString(), QString(), std::numeric_limits<int>::min()}};
    const QList<Project> list{p, Project{}};
    QCOMPARE(JsonHelper::ToJsonUtf8(list),
             QByteArray(R"({"array":[{"Name":"x","Description":"","ImageURL":"","Items":[{"Name":"y","Language":"",)"
                        R"("URL":"","Type":-2147483648}]},{"Name":"","Description":"","ImageURL":"","Items":[]}]})"));
    // Four spaces per level, one space after each colon, an empty list closed on its own line as
    // [], and no line end after the last brace.
    QCOMPARE(JsonHelper::ToJson(list, true), QStringLiteral(R"({
    "array": [
        {
            "Name": "x",
            "Description": "",
            "ImageURL": "",
            "Items": [
                {
                    "Name": "y",
                    "Language": "",
                    "URL": "",
                    "Type": -2147483648
                }
            ]
        },
        {
            "Name": "",
            "Description": "",
            "ImageURL": "",
            "Items": []
        }
    ]
})"));
    QCOMPARE(JsonHelper::ToJson(QList<Project>{}, true), QStringLiteral("{\n    \"array\": []\n}"));
}

// Random texts of every kind of unit, long enough that pairs and escapes fall
// across the writer's chunks: the same bytes as the earlier writer, and a text
// written exactly reads back unchanged.
void TestJsonRecords::stringsMatchEarlierWriter()
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261223);
    // Returns one to three units per draw. Draws 6, 7 and 8 fall to the default, so a third of the
    // draws give plain characters from 0x20 to 0x7F.
    const auto unit = [&random]() -> QList<char16_t> {
        switch (random.bounded(9)) {
        case 0: return {char16_t(random.bounded(0x20))};
        case 1: return {u'"', u'\\'};
        case 2: return {char16_t(0x80 + random.bounded(0x780))};
        // Ends at 0xD7FF, just below the surrogates, so these units always take three bytes in
        // UTF-8.
        case 3: return {char16_t(0x800 + random.bounded(0xD000)), u'\xFEFF', u'\xFFFF'};
        case 4: return {char16_t(0xD800 + random.bounded(0x400)), char16_t(0xDC00 + random.bounded(0x400))};
        // Any surrogate on its own, high or low. Beside another draw of this kind it may happen to
        // form a valid pair, which is why the test asks isValidUtf16() and does not keep count.
        case 5: return {char16_t(0xD800 + random.bounded(0x800))};
        default: return {char16_t(0x20 + random.bounded(0x60))};
        }
    };
    // In the first text the pair sits at units 511 and 512, across the boundary at 512, followed
    // by 600 control characters that grow to six bytes each. The second ends in a lone high
    // surrogate right after 512 plain units.
    QList<QString> texts{QString(511, u'a') + units(u"\U0001F527"sv) + QString(600, u'\x01'),
                         QString(512, u'a') + QChar(0xD800)};
    for (int n = 0; n < 300; ++n) {
        QString text;
        // From 0 to 1599, so an empty text can occur. The last draw may carry the text up to two
        // units past the length.
        const int length = int(random.bounded(1600));
        while (text.size() < length)
            for (const char16_t u : unit())
                text += QChar(u);
        texts.append(text);
    }
    for (const QString &text : texts) {
        bool exact = false;
        const ProjectItem item{text, QString(), QString(), 0};
        const QByteArray bytes = json::toJsonUtf8(item, false, 0, &exact);
        QCOMPARE(bytes, "{\"Name\":" + earlierLiteral(text) + R"(,"Language":"","URL":"","Type":0})");
        // exact must be true just when nothing was replaced: a lone surrogate turned into "?"
        // cannot be read back, so it has to be reported.
        QCOMPARE(exact, text.isValidUtf16());
        if (exact)
            QCOMPARE(json::fromJson<ProjectItem>(QString::fromUtf8(bytes))->Name, text);
        // Starts with a character already in the buffer, so a version that overwrote it instead of
        // appending would fail.
        QByteArray appended = "x";
        json::appendString(appended, text);
        QCOMPARE(appended, 'x' + earlierLiteral(text));
    }
}

QTEST_GUILESS_MAIN(TestJsonRecords)
#include "tst_json_records.moc"
