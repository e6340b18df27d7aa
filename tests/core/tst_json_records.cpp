#include "DataFolder.h"
#include "JsonHelper.h"
#include "Log.h"
#include "ProjectsFile.h"
#include "Records.h"
#include "TestEnv.h"

#include <QDir>
#include <optional>
#include <QtTest>

using namespace tvx;

class TestJsonRecords : public QObject
{
    Q_OBJECT

private slots:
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

private:
    QString data() const { return m_env->dataDir(); }
    std::optional<test::TempEnv> m_env;
};

void TestJsonRecords::defaultProjectIsExact()
{
    Project p;
    p.Name = QStringLiteral("My Documents");
    const QString text = JsonHelper::ToJson(QList<Project>{p});
    QCOMPARE(text, QStringLiteral(R"({"array":[{"Name":"My Documents","Description":"","ImageURL":"","Items":[]}]})"));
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
    QCOMPARE(JsonHelper::ToJson(QList<Project>{p}, false), JsonHelper::ToJson(QList<Project>{p}));
    bool ok = false;
    const QList<Project> back = JsonHelper::FromJson<Project>(pretty, &ok);
    QVERIFY(ok);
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
    QCOMPARE(back[0].Items[0].Language, QString());
}

void TestJsonRecords::bareProductArray()
{
    const QString feed = QStringLiteral(
        R"([{"wordpress_id":"11","series_id":"3","series_name":"Metal","number":"1111","name":"Super Metal",)"
        R"("CR":"a","PF":"b","PSS":"c","IF":"d","CE":"e","short_description":"<b>s</b>","long_description":"l"},)"
        R"({"number":"2222","extra":{"deep":[1,2]},"name":"Other"}])");
    bool ok = false;
    const QList<Product> products = JsonHelper::getJsonArray<Product>(feed, &ok);
    QVERIFY(ok);
    QCOMPARE(products.size(), 2);
    const Product &a = products[0];
    QCOMPARE(QStringList({a.wordpress_id, a.series_id, a.series_name, a.number, a.name, a.CR, a.PF, a.PSS, a.IF,
                          a.CE, a.short_description, a.long_description}),
             QStringList({"11", "3", "Metal", "1111", "Super Metal", "a", "b", "c", "d", "e", "<b>s</b>", "l"}));
    QCOMPARE(products[1].number, QStringLiteral("2222"));
    QCOMPARE(products[1].CE, QString());

    QVERIFY(JsonHelper::getJsonArray<Product>(QStringLiteral("[]"), &ok).isEmpty());
    QVERIFY(ok);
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
    QTest::newRow("string where int declared") << R"({"id":"4","slug":"a"})" << 0 << "a" << "";
    QTest::newRow("number where text declared") << R"({"id":2,"slug":17,"name":null})" << 2 << "" << "";
    QTest::newRow("fraction for int") << R"({"id":2.5})" << 0 << "" << "";
    QTest::newRow("int out of range") << R"({"id":4294967296})" << 0 << "" << "";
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
    QTest::newRow("top-level array") << "[{\"Name\":\"a\"}]";
    QTest::newRow("truncated") << R"({"array":[{"Name":"a"})";
    QTest::newRow("not json") << "<html>502 Bad Gateway</html>";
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
        ok = true;
        QVERIFY(JsonHelper::getJsonArray<Contact>(wrapped + QLatin1Char(','), &ok).isEmpty());
        QVERIFY(!ok);
    }
}

void TestJsonRecords::searchAnswerAsOneObject()
{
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
    QCOMPARE(r->param, QString());
}

void TestJsonRecords::projectsFileWriteAndRead()
{
    Project a;
    a.Name = QStringLiteral("My Documents");
    Project b;
    b.Name = QStringLiteral("Bridge \"North\" — Ünit 2");
    b.Items = {ProjectItem{QStringLiteral("1111 TDS"), QString(), QStringLiteral("/x/1111/1/TDS/a.pdf"), 0}};
    QVERIFY(ProjectsFile::write({a, b}));
    const QString path = data() + QStringLiteral("/Projects/projects.txt");
    QCOMPARE(*ProjectsFile::filePath(), path);
    const QByteArray bytes = *DataFolder::readBytes(path);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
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
    QTest::newRow("binary") << QByteArray("\x00\xff\x10garbage", 10);
}

void TestJsonRecords::projectsFileUnreadableKeptAside()
{
    QFETCH(QByteArray, content);
    const QString path = data() + QStringLiteral("/Projects/projects.txt");
    QVERIFY(DataFolder::writeBytes(path, content));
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
    QCOMPARE(*DataFolder::readBytes(data() + QStringLiteral("/Projects/") + copies().first()), content);

    // Reading again logs again but keeps no second copy of the same bytes.
    ProjectsFile::read(&ok);
    QCOMPARE(Log::captured().size(), 2);
    QCOMPARE(copies().size(), 1);

    // Replacing the file later keeps the copy; the new list is readable.
    Project p;
    p.Name = QStringLiteral("Fresh");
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
    QVERIFY(ProjectsFile::write({}));
    const QStringList copies = QDir(folder).entryList({QStringLiteral("projects.txt.unreadable-*")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(*DataFolder::readBytes(folder + QLatin1Char('/') + copies.first()), QByteArray("{\"array\":[{\"Name\""));
    QCOMPARE(*DataFolder::readBytes(folder + QStringLiteral("/projects.txt")), QByteArray("{\"array\":[]}"));
}

void TestJsonRecords::projectsFileWithByteOrderMark()
{
    const QString path = data() + QStringLiteral("/Projects/projects.txt");
    QVERIFY(DataFolder::writeBytes(path, QByteArray("\xEF\xBB\xBF") + R"({"array":[{"Name":"My Documents"}]})"));
    bool ok = false;
    const QList<Project> list = ProjectsFile::read(&ok);
    QVERIFY(ok);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].Name, QStringLiteral("My Documents"));
}

QTEST_GUILESS_MAIN(TestJsonRecords)
#include "tst_json_records.moc"
