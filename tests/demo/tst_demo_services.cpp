// The demo services over HTTP: every route's answer shape, the content's
// richness, the login, the help desk's state, the fault switches and the
// program's command line.
#include "Crypto.h"
#include "Services.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace tvxdemo;

namespace {

// One HTTP answer, copied out of httplib's result so that it outlives the client that fetched it.
// A default Reply, with status 0, stands for a request that brought no complete answer.
struct Reply
{
    int status = 0; // 0: no complete answer
    QByteArray body;
    QString contentType;
    httplib::Headers headers;
    // Parses the body again on each call. A body that is not JSON gives a null document, whose
    // array() and object() are empty, so a bad answer shows up as a failed size or member check
    // and not as a crash.
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    // Gives the first value of the header, or an empty array when it is absent. The lookup ignores
    // case, as httplib's header map does.
    QByteArray header(const char *name) const
    {
        const auto it = headers.find(name);
        return it == headers.end() ? QByteArray() : QByteArray::fromStdString(it->second);
    }
};

// Sends one blocking request on a client of its own, so no connection or header carries over
// between calls. Any method other than POST and PUT goes out as GET, and then body and type are
// ignored.
Reply request(const QString &url, const char *method = "GET", const httplib::Headers &headers = {},
              const QByteArray &body = {}, const char *type = "application/json")
{
    const QUrl u(url);
    httplib::Client client(u.host().toStdString(), u.port());
    client.set_read_timeout(10, 0);
    // Only the path and query go into the request line, since host and port are already in the
    // client. Full encoding turns characters such as a blank or an accented letter into percent
    // escapes.
    const std::string target = u.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toStdString();
    const std::string m = method;
    const httplib::Result r = m == "POST"  ? client.Post(target.c_str(), headers, body.toStdString(), type)
                              : m == "PUT" ? client.Put(target.c_str(), headers, body.toStdString(), type)
                                           : client.Get(target.c_str(), headers);
    Reply out;
    // The result is false when the connection fails, times out or ends before the promised body is
    // complete. Then out keeps status 0, which the drop row of the fault test expects.
    if (r) {
        out.status = r->status;
        out.body = QByteArray::fromStdString(r->body);
        out.contentType = QString::fromStdString(r->get_header_value("Content-Type"));
        out.headers = r->headers;
    }
    return out;
}

// Gives an empty string for anything that is not a JSON string, numbers included. Members that may
// be numbers, such as an id, have to go through toVariant() first.
QString str(const QJsonValue &v)
{
    return v.toString();
}

// The text of one key of a language file.
QString locText(const QJsonObject &file, const QString &key)
{
    return file.value(key).toObject().value(QLatin1String("Text")).toString();
}

// A missing member counts as a failure too, because value() then returns an undefined value, which
// is not a string. The check stops at the first bad member and names it in a warning, as the
// caller's QVERIFY only reports false.
bool allStrings(const QJsonObject &o, const QStringList &members)
{
    for (const QString &m : members) {
        if (!o.value(m).isString()) {
            qWarning() << "member" << m << "is not a string in" << o;
            return false;
        }
    }
    return true;
}

// Pixels near white. The drawn pictures are in middle tones; only the text
// written on a picture's band comes out white.
int whitePixels(const QImage &picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The darkest channel decides, so a pixel counts only if all three reach 225: (230,
            // 228, 225) counts, while the light yellow (255, 255, 200) does not. The comparison
            // adds 0 or 1.
            n += qMin(c.red(), qMin(c.green(), c.blue())) >= 225;
        }
    return n;
}

} // namespace

// Runs the demo services inside the test process and talks to them over real HTTP. One instance,
// started in initTestCase, serves nearly all the tests, so its state carries over from one to the
// next, and Qt Test runs the slots in the order they are declared here. That order matters where a
// test depends on what was already requested, as with the first download of the revised document.
class DemoServicesTest : public QObject
{
    Q_OBJECT

private:
    QString url(Host h, const QString &path) const { return m_services.settings().url(h) + path; }
    // The token goes out bare, without a scheme word before it, which is one of the two forms that
    // helpDeskChecksCredentials expects to be accepted.
    httplib::Headers deskHeaders() const
    {
        return {{"Authorization", m_services.settings().authToken.toStdString()},
                {"orgId", m_services.settings().orgId.toStdString()}};
    }
    // Sends a help desk request with valid credentials. An empty object means no body at all and
    // not "{}", so a GET needs nothing more than the path.
    Reply desk(const QString &path, const char *method = "GET", const QJsonObject &body = {})
    {
        return request(url(Host::DeskApi, path), method, deskHeaders(),
                       body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    QString searchUrl(const QString &extra, const QString &key = {}, const QString &appId = {}) const;

    // Declared before both service instances, and so destroyed after them: the directory with
    // their content is still there while they shut down.
    QTemporaryDir m_dir;
    DemoServices m_services;
    std::unique_ptr<DemoServices> m_faulty; // a second instance with fault switches, made by the first fault test

private slots:
    void initTestCase();
    void writesSettingsFile();
    void productFeedPerLanguage_data();
    void productFeedPerLanguage();
    void seriesResourceMatchesFeed();
    void documentsFeed();
    void documentFilesMatchTheirSizes();
    void revisedDocumentIsOlderOnItsFirstDownload();
    void siteLogin_data();
    void siteLogin();
    void localization();
    void contacts();
    void productImageLookup_data();
    void productImageLookup();
    void productMediaList_data();
    void productMediaList();
    void cataloguePicturesCarryNoText();
    void galleryMedia();
    void galleryPages();
    void distributorsByDistance_data();
    void distributorsByDistance();
    void caseStudySearch_data();
    void caseStudySearch();
    void caseStudySearchChecksRequest_data();
    void caseStudySearchChecksRequest();
    void caseStudyContent();
    void helpDeskChecksCredentials_data();
    void helpDeskChecksCredentials();
    void helpDeskTicketLifecycle();
    void helpDeskDemoConversations();
    void staticFilesStayInside_data();
    void staticFilesStayInside();
    void faultSwitches_data();
    void faultSwitches();
    void refusesPortsInUse();
    void programWritesSettingsAndStops();
};

void DemoServicesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Options o;
    o.contentDir = m_dir.filePath(QStringLiteral("content"));
    QString error;
    // The start has to succeed before anything else can run. When initTestCase fails, Qt Test
    // skips the remaining tests, so a failed start is reported once, with the services' own error
    // text.
    QVERIFY2(m_services.start(o, &error), qPrintable(error));
}

void DemoServicesTest::writesSettingsFile()
{
    // Nothing in this test creates the "run" directory, so writeIni is expected to make the
    // missing folder itself.
    const QString path = m_dir.filePath(QStringLiteral("run/demo.ini"));
    QString error;
    QVERIFY2(m_services.settings().writeIni(path, &error), qPrintable(error));
    // The file holds the login key and the access tokens, so neither the group nor other users may
    // read it. The mask picks out those two bits and both must be clear.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    QSettings ini(path, QSettings::IniFormat);
    const QRegularExpression host(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+$"));
    for (const char *key : {"ProductApiHost", "ContentHost", "ProductMediaHost", "GalleryMediaHost",
                            "DistributorApiHost", "SearchHostTemplate", "DeskApiHost"})
        QVERIFY2(host.match(ini.value(key).toString()).hasMatch(), key);
    // A key missing from the file reads as an empty string, which none of the patterns below
    // accept. The same call therefore checks both presence and form.
    auto matches = [&ini](const char *key, const char *re) {
        return QRegularExpression(QString::fromLatin1(re)).match(ini.value(key).toString()).hasMatch();
    };
    QVERIFY(matches("appId", "^[A-Z0-9]{10}$"));
    QVERIFY(matches("apiKey", "^[0-9a-f]{32}$"));
    QVERIFY(matches("auth_token", "^[0-9a-f]{32}$"));
    QVERIFY(matches("org_id", "^[1-9][0-9]{8}$"));
    QVERIFY(matches("DeskDepartmentId", "^[1-9][0-9]{17}$"));
    // Base64 writes four characters for each started group of three bytes. A 32-byte key gives 11
    // groups and 44 characters, and a 16-byte initialisation vector gives 6 groups and 24
    // characters.
    QCOMPARE(ini.value("sKy").toString().size(), 44);
    QCOMPARE(QByteArray::fromBase64(ini.value("sKy").toByteArray()), m_services.settings().key);
    QCOMPARE(ini.value("sIV").toString().size(), 24);
    QCOMPARE(QByteArray::fromBase64(ini.value("sIV").toByteArray()), m_services.settings().iv);
    for (const char *key : {"MakerWebsiteAddress", "MakerContactEmail", "FallbackLatitude", "FallbackLongitude",
                            "BlockingTimeoutSeconds", "StallTimeoutSeconds", "MaxBodyBytes"})
        QVERIFY2(!ini.value(key).toString().isEmpty(), key);
    // The maker's address must lead to a page that really answers, not merely be filled in.
    QCOMPARE(request(ini.value("MakerWebsiteAddress").toString()).status, 200);
}

void DemoServicesTest::productFeedPerLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("name1110"); // shows the feed is in that language
    QTest::newRow("us") << "us" << "Tervoxa 1110 Metal Rebuild Paste";
    QTest::newRow("uk") << "uk" << "Tervoxa 1110 Metal Rebuild Paste";
    QTest::newRow("e") << "e" << QStringLiteral("Tervoxa 1110 Pasta de reconstrucci\u00f3n de metal");
    QTest::newRow("p") << "p" << QStringLiteral("Tervoxa 1110 Pasta de reconstru\u00e7\u00e3o de metal");
    QTest::newRow("ru") << "ru" << QStringLiteral("Tervoxa 1110 \u041f\u0430\u0441\u0442\u0430 \u0434\u043b\u044f \u0432\u043e\u0441\u0441\u0442\u0430\u043d\u043e\u0432\u043b\u0435\u043d\u0438\u044f \u043c\u0435\u0442\u0430\u043b\u043b\u0430");
    QTest::newRow("c") << "c" << QStringLiteral("Tervoxa 1110 \u91d1\u5c5e\u4fee\u590d\u818f");
}

// Fetches the whole product feed in one language and checks the form of its entries. The
// descriptions are gathered over all products, because the markup checks at the end ask what the
// feed covers as a whole and not what a single product contains.
void DemoServicesTest::productFeedPerLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, name1110);
    const Reply r = request(url(Host::ProductApi, "/api/?desc_id=" + lang));
    QCOMPARE(r.status, 200);
    const QJsonArray feed = r.json().array();
    QVERIFY(feed.size() >= 30);
    QSet<QString> numbers;
    QString allDescriptions;
    QString firstParagraphs; // what the product page shows as the description
    QString benefits;        // what it shows as the key benefits
    for (const QJsonValue &v : feed) {
        const QJsonObject p = v.toObject();
        // Every member is a JSON string, as the feed reader expects.
        for (auto it = p.begin(); it != p.end(); ++it)
            QVERIFY2(it->isString(), qPrintable(it.key()));
        QVERIFY(allStrings(p, {"number", "name", "series_id", "short_description", "long_description", "wordpress_id"}));
        numbers.insert(str(p["number"]));
        allDescriptions += str(p["long_description"]);
        if (str(p["number"]) == QLatin1String("1110"))
            QCOMPARE(str(p["name"]), name1110);
        // The description paragraph comes first, the key benefits after it.
        QVERIFY(str(p["long_description"]).startsWith(QLatin1String("<p>")));
        // section() splits at the closing paragraph tag. From "<p>A</p><h4>B</h4>" the first call
        // takes "<p>A" and the second, which has no end index, takes everything after the first
        // separator: "<h4>B</h4>".
        firstParagraphs += str(p["long_description"]).section(QLatin1String("</p>"), 0, 0);
        benefits += str(p["long_description"]).section(QLatin1String("</p>"), 1);
    }
    // The set drops repeated numbers, so equal sizes mean that no product number occurs twice in
    // the feed.
    QCOMPARE(numbers.size(), feed.size());
    // Between them the descriptions use the whole description markup.
    for (const char *tag : {"<p>", "</p>", "&nbsp;", "<hr/>", "<hr />", "<h4>", "</h4>", "<ul>", "</ul>", "<li>",
                            "</li>", "&deg;C", "&deg;F", "<a href=", "</a>"})
        QVERIFY2(allDescriptions.contains(QLatin1String(tag)), tag);
    // The page strips opening link tags from both sections, each on its own.
    const QRegularExpression openingLink(QStringLiteral("<( )*a([^>])*>"), QRegularExpression::CaseInsensitiveOption);
    QVERIFY(firstParagraphs.contains(openingLink));
    QVERIFY(benefits.contains(openingLink));
    QVERIFY(firstParagraphs.contains(QLatin1String("&nbsp;")));
}

// The series list is a file of its own, while the products come from the feed. This test ties them
// together: each product must name a listed series, and each series must have at least five
// products and a picture.
void DemoServicesTest::seriesResourceMatchesFeed()
{
    QFile f(QStringLiteral(SERIES_JSON));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonArray series = QJsonDocument::fromJson(f.readAll()).array();
    QVERIFY(series.size() >= 6);
    QHash<QString, int> perSeries;
    for (const QJsonValue &s : series) {
        QVERIFY(s["id"].isDouble());
        QVERIFY(allStrings(s.toObject(), {"slug", "name", "short_description"}));
        // The id is a number in this file but a string in the feed's series_id, so it is stored as
        // text to match. Starting at 0 keeps a series without any products in the table, where the
        // final count then catches it.
        perSeries.insert(QString::number(s["id"].toInt()), 0);
        // The media site knows every series' slug.
        const Reply img = request(url(Host::ProductMedia, "/wp-json/wp/v2/product_image?slug=" + str(s["slug"])
                                                           + "&_fields=title,featured_image_medium,id"));
        QCOMPARE(img.status, 200);
        QVERIFY(str(img.json().array().at(0)["featured_image_medium"]).startsWith(QLatin1String("http://127.0.0.1:")));
    }
    for (const QJsonValue &p : request(url(Host::ProductApi, "/api/?desc_id=us")).json().array()) {
        QVERIFY2(perSeries.contains(str(p["series_id"])), qPrintable(str(p["number"])));
        ++perSeries[str(p["series_id"])];
    }
    for (auto it = perSeries.begin(); it != perSeries.end(); ++it)
        QVERIFY2(it.value() >= 5, qPrintable(it.key()));
    // An unknown language is answered with an empty list and not with an error status.
    QCOMPARE(request(url(Host::ProductApi, "/api/?desc_id=xx")).body, QByteArray("[]"));
}

// Walks through the document sets of every product in the feed. Each set belongs to one language
// and one formulation and holds a list for each document type. The test counts formulations and
// primary sets per language, and collects the types that occur anywhere.
void DemoServicesTest::documentsFeed()
{
    QSet<QString> typesSeen;
    const QJsonArray feed = request(url(Host::ProductApi, "/api/?desc_id=us")).json().array();
    for (const QJsonValue &pv : feed) {
        const QString number = str(pv["number"]);
        const Reply r = request(url(Host::ProductApi, "/api/?prod=" + number));
        QCOMPARE(r.status, 200);
        QHash<QString, QSet<QString>> formulations; // language → formulations
        QHash<QString, int> primaries;
        for (const QJsonValue &sv : r.json().array()) {
            const QJsonObject set = sv.toObject();
            QVERIFY(allStrings(set, {"iso_code", "formulation_number"}));
            formulations[str(set["iso_code"])].insert(str(set["formulation_number"]));
            const QJsonValue primary = set["is_primary"];
            // The flag may come as a JSON boolean or as the words "true" and "false". Going
            // through QVariant turns either form into the same text, so the count below needs a
            // single comparison.
            QVERIFY(primary.isBool() || primary == QLatin1String("true") || primary == QLatin1String("false"));
            if (primary.toVariant().toString() == QLatin1String("true"))
                ++primaries[str(set["iso_code"])];
            for (const char *type : {"CR", "PF", "PSS", "IF", "CE", "SD"}) {
                QVERIFY2(set[type].isArray(), type);
                for (const QJsonValue &d : set[type].toArray()) {
                    QVERIFY(allStrings(d.toObject(), {"doc_url", "doc_date", "doc_name"}));
                    QVERIFY(d["doc_size"].isDouble() || d["doc_size"].toString().toInt() > 0);
                    typesSeen.insert(QLatin1String(type));
                }
            }
            QVERIFY(!set["SD"].toArray().isEmpty()); // every set has restricted documents
        }
        QVERIFY2(formulations.size() >= 3, qPrintable(number));
        for (auto it = formulations.begin(); it != formulations.end(); ++it) {
            QVERIFY2(it.value().size() >= 2, qPrintable(number + " " + it.key()));
            // Exactly one formulation per language may be marked as primary. value() gives 0 for a
            // language with no primary at all, so that case fails as well as a second one.
            QCOMPARE(primaries.value(it.key()), 1);
        }
    }
    // The types are collected over all products: one product may leave a type's list empty as long
    // as each of the six has a document somewhere.
    QCOMPARE(typesSeen.size(), 6);
    QCOMPARE(request(url(Host::ProductApi, "/api/?prod=0000")).body, QByteArray("[]"));
    // A request that names neither a language nor a product is a client error, unlike an unknown
    // value, which gives an empty list.
    QCOMPARE(request(url(Host::ProductApi, "/api/")).status, 400);
}

void DemoServicesTest::documentFilesMatchTheirSizes()
{
    int checked = 0;
    // Uses product 1130 on purpose. Downloading the files of 1110 here would use up the first
    // download of its revised document, which the next test needs.
    for (const QJsonValue &sv : request(url(Host::ProductApi, "/api/?prod=1130")).json().array()) {
        for (const char *type : {"CR", "PF", "PSS", "IF", "CE", "SD"}) {
            for (const QJsonValue &d : sv[type].toArray()) {
                const Reply pdf = request(str(d["doc_url"]));
                QCOMPARE(pdf.status, 200);
                QCOMPARE(pdf.contentType, QStringLiteral("application/pdf"));
                QVERIFY(pdf.body.startsWith("%PDF-1.4"));
                // The feed may give the size as a number or as a string. Both are compared as
                // decimal text, so the form does not matter but the byte count has to be exact.
                QCOMPARE(QString::number(pdf.body.size()), d["doc_size"].toVariant().toString());
                ++checked;
            }
        }
    }
    // The loops check nothing when the feed is empty, so the count makes sure that files really
    // were fetched.
    QVERIFY(checked > 20);
}

// So that a saved copy can go out of date: the first download of one document
// is an earlier edition, later ones the file the feed describes.
void DemoServicesTest::revisedDocumentIsOlderOnItsFirstDownload()
{
    QJsonObject revised;
    for (const QJsonValue &set : request(url(Host::ProductApi, "/api/?prod=1110")).json().array())
        if (set["iso_code"] == QLatin1String("us") && set["formulation_number"] == QLatin1String("1110-00"))
            revised = set["IF"][0].toObject();
    // When no set matches the language and formulation, revised stays empty and its address is an
    // empty string, so this check fails before any download is tried.
    QVERIFY(str(revised["doc_url"]).endsWith(QLatin1String("/docs/1110/1110-00_IF_us.pdf")));
    const qint64 reported = revised["doc_size"].toVariant().toLongLong();
    // These two requests must stay in this order, and no earlier test may fetch this address from
    // the shared instance, since the services hand out the older edition only once. The sizes must
    // differ, because size is what the feed reports about the file.
    const Reply first = request(str(revised["doc_url"]));
    const Reply later = request(str(revised["doc_url"]));
    QCOMPARE(first.status, 200);
    QVERIFY(first.body.startsWith("%PDF-"));
    QVERIFY(first.body.size() != reported);
    QCOMPARE(later.status, 200);
    QCOMPARE(later.body.size(), reported);
    QCOMPARE(request(str(revised["doc_url"])).body, later.body);
}

// The outcome is in the body and not in the status, which is 200 in all rows: "0" for accepted,
// "1" for a wrong password and "2" for an unknown address. Case is ignored in the address but
// counts in the password, where one changed letter is refused.
void DemoServicesTest::siteLogin_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("escapePlus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("accepted") << "demo@tervoxa-demo.example" << "Demo-2024!" << true << 200 << QByteArray("0");
    QTest::newRow("address in capitals") << "DEMO@Tervoxa-Demo.example" << "Demo-2024!" << true << 200 << QByteArray("0");
    QTest::newRow("wrong password") << "demo@tervoxa-demo.example" << "demo-2024!" << true << 200 << QByteArray("1");
    QTest::newRow("unknown address") << "nobody@example.com" << "Demo-2024!" << true << 200 << QByteArray("2");
    QTest::newRow("characters above U+007F") << "lukas.weber@tervoxa-demo.example" << QStringLiteral("Gr\u00fc\u00dfe-123")
                                             << true << 200 << QByteArray("0");
    QTest::newRow("unescaped plus signs") << "applicator@tervoxa-demo.example" << "Coat-It-Right" << false << 200
                                          << QByteArray("0");
}

void DemoServicesTest::siteLogin()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, escapePlus);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const DemoSettings &s = m_services.settings();
    // Encrypts a form value and prepares its Base64 text for the form. With escapePlus off, "/"
    // and "=" are still escaped but "+" goes out as it is. Form decoding normally reads a bare "+"
    // as a blank, and the service has to accept the login all the same.
    auto field = [&](const QString &v) {
        const QByteArray b64 = encryptLoginValue(v, s.key, s.iv).toLatin1();
        return escapePlus ? b64.toPercentEncoding() : QByteArray(b64).replace('/', "%2F").replace('=', "%3D");
    };
    if (!escapePlus) {
        // Addresses match in any case; vary it until the cipher text really holds a "+".
        for (int mask = 0; mask < 256 && !field(email).contains('+'); ++mask) {
            // The bits of mask choose the case of the first eight letters, giving up to 256
            // spellings of one address. Mask 5, binary 101, makes the first and third letters
            // capitals: "ApPlicat...". The encryption uses the same key and vector each time, so
            // only a changed spelling gives a new cipher text.
            for (int i = 0; i < 8; ++i)
                email[i] = mask & (1 << i) ? email[i].toUpper() : email[i].toLower();
        }
        // Fails the row if none of the spellings produced a "+". Without this the row could pass
        // without ever testing an unescaped plus sign.
        QVERIFY(field(email).contains('+'));
    }
    const QByteArray form = "username=" + field(email) + "&password=" + field(password);
    const Reply r = request(url(Host::ProductApi, "/login/"), "POST", {}, form, "application/x-www-form-urlencoded");
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, body);
}

// Follows the path a client takes: the index lists the languages, and each entry leads to a text
// file by its own address. All files are loaded first, because the later checks compare each of
// them with the "us" file.
void DemoServicesTest::localization()
{
    const Reply index = request(url(Host::Content, "/Tervoxa_App/loc/loc.json"));
    QCOMPARE(index.status, 200);
    const QJsonArray items = index.json()["Items"].toArray();
    QSet<QString> codes;
    QJsonObject english;
    QHash<QString, QJsonObject> files;
    for (const QJsonValue &item : items) {
        const QString code = str(item["Initials"]);
        codes.insert(code);
        const QString fileUrl = str(item["FileURL"]);
        // Only the last part of the address is compared, so for code "ru" the file must be called
        // loc_ru.txt, wherever it is kept.
        QCOMPARE(fileUrl.section(QLatin1Char('/'), -1), QStringLiteral("loc_%1.txt").arg(code));
        const Reply file = request(fileUrl);
        QCOMPARE(file.status, 200);
        files.insert(code, file.json().object());
    }
    QCOMPARE(codes, (QSet<QString>{"us", "uk", "e", "p", "ru", "c"}));
    // The keys the code asks for by name, in every language.
    const QStringList keys = {"lblDescription", "lblKeyBenefits", "cr", "pf", "pss", "if", "sd", "lblPAVOSearch", "of",
                              "About", "lblNoRecordsFound", "lblVolume", "lblConfirmDeleteElement",
                              "lblConfirmDeleteProject", "lblNoInternet"};
    for (auto it = files.begin(); it != files.end(); ++it) {
        for (const QString &k : keys)
            QVERIFY2(!locText(it.value(), k).isEmpty(), qPrintable(it.key() + " " + k));
        // A real translation, not a copy of the English file.
        if (it.key() != QLatin1String("us") && it.key() != QLatin1String("uk")) {
            int same = 0;
            const QJsonObject en = files.value("us");
            for (auto k = en.begin(); k != en.end(); ++k)
                same += locText(it.value(), k.key()) == locText(en, k.key());
            // Some texts may be equal by nature, but they must stay under a tenth of the keys.
            // With 200 keys, 19 equal texts pass and 20 fail, since 20 * 10 is not less than 200.
            QVERIFY2(same * 10 < en.size(), qPrintable(it.key()));
        }
        // keys() returns the names sorted, so this compares the sets of keys and not their order
        // in the files. A key missing from one language, or found only there, fails.
        QCOMPARE(it.value().keys(), files.value("us").keys());
    }
    QCOMPARE(request(url(Host::Content, "/Tervoxa_App/loc/txt/loc_xx.txt")).status, 404);
}

void DemoServicesTest::contacts()
{
    const Reply r = request(url(Host::Content, "/Tervoxa_App/Contact/contacts.json"));
    QCOMPARE(r.status, 200);
    // The list of offices is wrapped in an object whose single member is called "array".
    QCOMPARE(r.json().object().keys(), QStringList{"array"});
    const QJsonArray offices = r.json()["array"].toArray();
    QVERIFY(offices.size() >= 8);
    for (const QJsonValue &o : offices)
        QVERIFY(allStrings(o.toObject(), {"Name", "Address", "Telephone", "Fax", "Email"}));
}

// The members are listed alphabetically and not in the order requested, because the keys of a JSON
// object come back sorted. An empty list marks a slug that must not be found.
void DemoServicesTest::productImageLookup_data()
{
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("members");
    QTest::newRow("series tile") << "ceramic-coatings" << "title,featured_image_medium,id"
                                 << QStringList{"featured_image_medium", "id", "title"};
    QTest::newRow("product tile") << "1460" << "id,title,featured_image,featured_image_thumbnail"
                                  << QStringList{"featured_image", "featured_image_thumbnail", "id", "title"};
    QTest::newRow("product page id") << "1460" << "id" << QStringList{"id"};
    QTest::newRow("unknown slug") << "no-such-slug" << "id" << QStringList{};
}

void DemoServicesTest::productImageLookup()
{
    QFETCH(QString, slug);
    QFETCH(QString, fields);
    QFETCH(QStringList, members);
    const Reply r = request(url(Host::ProductMedia, "/wp-json/wp/v2/product_image?slug=" + slug + "&_fields=" + fields));
    QCOMPARE(r.status, 200);
    const QJsonArray a = r.json().array();
    // An unknown slug is still answered with status 200, but with an empty array. A known slug
    // gives exactly one entry.
    QCOMPARE(a.size(), members.isEmpty() ? 0 : 1);
    if (members.isEmpty())
        return;
    QStringList keys = a[0].toObject().keys();
    // The entry must hold exactly the requested fields: an extra member fails the comparison just
    // as a missing one does.
    QCOMPARE(keys, members);
    for (const QString &m : members) {
        if (!m.startsWith(QLatin1String("featured_image")))
            continue;
        const Reply img = request(str(a[0][m]));
        QCOMPARE(img.status, 200);
        QVERIFY(!QImage::fromData(img.body).isNull());
    }
}

void DemoServicesTest::productMediaList_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("ascending, as the product page asks") << "asc";
    QTest::newRow("descending") << "desc";
}

void DemoServicesTest::productMediaList()
{
    QFETCH(QString, order);
    // The media list is asked for by the id of its parent, so the product's id is looked up first.
    // The id may be a number, for which str() alone would give an empty string, hence the step
    // through toVariant().
    const QString id = str(request(url(Host::ProductMedia, "/wp-json/wp/v2/product_image?slug=1110&_fields=id"))
                               .json()
                               .array()
                               .at(0)["id"]
                               .toVariant()
                               .toString());
    const Reply r = request(url(Host::ProductMedia, "/wp-json/wp/v2/media?parent=" + id
                                                     + "&_fields=title,media_details,id&orderby=id&order=" + order));
    QCOMPARE(r.status, 200);
    const QJsonArray media = r.json().array();
    QVERIFY(media.size() >= 3);
    int withLarge = 0;
    for (qsizetype i = 0; i < media.size(); ++i) {
        QCOMPARE(media[i].toObject().keys(), (QStringList{"id", "media_details", "title"}));
        if (i > 0)
            QVERIFY(order == "asc" ? media[i]["id"].toInt() > media[i - 1]["id"].toInt()
                                   : media[i]["id"].toInt() < media[i - 1]["id"].toInt());
        // Indexing a member that does not exist gives an undefined value, and indexing that gives
        // another. An entry without a large copy therefore ends as an empty string and is skipped,
        // without a check at each level.
        const QString large = str(media[i]["media_details"]["sizes"]["large"]["source_url"]);
        if (!large.isEmpty()) {
            ++withLarge;
            const QImage img = QImage::fromData(request(large).body);
            QCOMPARE(img.size(), QSize(800, 600));
        }
    }
    QVERIFY(withLarge >= 3);
    // An empty parent must give an empty list, not the media of all products.
    QCOMPARE(request(url(Host::ProductMedia, "/wp-json/wp/v2/media?parent=&_fields=id")).body, QByteArray("[]"));
}

// The series and product pictures are photographs: the cards write the names
// under them in the user's language, so the pictures carry no text of their own
// (it was English on every language's cards, and cut at the card's edge).
void DemoServicesTest::cataloguePicturesCarryNoText()
{
    QStringList pictures;
    QFile f(QStringLiteral(SERIES_JSON));
    QVERIFY(f.open(QIODevice::ReadOnly));
    for (const QJsonValue &s : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonValue e = request(url(Host::ProductMedia, "/wp-json/wp/v2/product_image?slug=" + str(s["slug"])
                                                             + "&_fields=title,featured_image_medium,id"))
                                 .json()
                                 .array()
                                 .at(0);
        pictures << str(e["featured_image_medium"]);
    }
    for (const QJsonValue &p : request(url(Host::ProductApi, "/api/?desc_id=us")).json().array()) {
        const QJsonValue e = request(url(Host::ProductMedia, "/wp-json/wp/v2/product_image?slug=" + str(p["number"])
                                                             + "&_fields=id,title,featured_image,featured_image_thumbnail"))
                                 .json()
                                 .array()
                                 .at(0);
        pictures << str(e["featured_image_thumbnail"]) << str(e["featured_image"]);
        // The product page's strip shows the large copies.
        for (const QJsonValue &m : request(url(Host::ProductMedia, "/wp-json/wp/v2/media?parent=" + e["id"].toVariant().toString()
                                                                   + "&_fields=title,media_details,id&orderby=id&order=asc"))
                                      .json()
                                      .array())
            if (const QString large = str(m["media_details"]["sizes"]["large"]["source_url"]); !large.isEmpty())
                pictures << large;
    }
    // The case studies' site photos: the result card shows the title in the user's language.
    QFile studies(QStringLiteral(CASESTUDIES_JSON));
    QVERIFY(studies.open(QIODevice::ReadOnly));
    // The pictures of a case study are numbered from 1 up to its pics value. Study 2041 with two
    // pictures gives 2041/2041_1.jpg and 2041/2041_2.jpg.
    for (const QJsonValue &s : QJsonDocument::fromJson(studies.readAll()).array())
        for (int k = 1; k <= s["pics"].toInt(); ++k)
            pictures << url(Host::Content, QStringLiteral("/Tervoxa_App/PAVO/%1/%1_%2.jpg").arg(str(s["pavonum"])).arg(k));
    // Makes sure that the addresses really were collected. With an empty list the loop below would
    // pass without looking at a single picture.
    QVERIFY(pictures.size() > 100);
    for (const QString &address : pictures) {
        const QImage picture = QImage::fromData(request(address).body);
        QVERIFY2(!picture.isNull(), qPrintable(address));
        QVERIFY2(whitePixels(picture) == 0, qPrintable(QStringLiteral("%1: %2 white pixels").arg(address).arg(whitePixels(picture))));
    }
    // The count sees text where there is some: a gallery picture keeps its caption.
    const QJsonValue gallery = request(url(Host::GalleryMedia, "/wp-json/wp/v2/media")).json().array().at(0);
    // A counter that returned 0 for any picture would let the checks above pass, so it is tried on
    // a picture that does have a caption.
    const QImage captioned = QImage::fromData(request(str(gallery["guid"]["rendered"])).body);
    QVERIFY(whitePixels(captioned) > 200);
}

void DemoServicesTest::galleryMedia()
{
    const Reply r = request(url(Host::GalleryMedia, "/wp-json/wp/v2/media?_embed"));
    QCOMPARE(r.status, 200);
    const QJsonArray media = r.json().array();
    QSet<QString> pictureKinds;
    int videos = 0;
    for (const QJsonValue &e : media) {
        const QString full = str(e["guid"]["rendered"]);
        // Takes everything from the last dot, as written. The comparison below allows just three
        // lower-case endings, so an address on this first page with a capital ending or a query
        // part would fail.
        const QString ext = full.mid(full.lastIndexOf(QLatin1Char('.')));
        QString thumb;
        if (ext == QLatin1String(".mp4")) {
            ++videos;
            // A video has no sizes of its own. Its thumbnail comes from the featured image
            // embedded in the entry, which is why the list is requested with _embed.
            thumb = str(e["_embedded"]["wp:featuredmedia"][0]["media_details"]["sizes"]["medium"]["source_url"]);
            const Reply video = request(full);
            // Made with ffmpeg when it is installed, 404 otherwise.
            QVERIFY(video.status == 200 || video.status == 404);
            if (video.status == 200) {
                // An MP4 file starts with a box: four bytes of length, then the type "ftyp".
                // Checking bytes 4 to 7 tells a real video from an error page sent with status
                // 200.
                QCOMPARE(video.body.mid(4, 4), QByteArray("ftyp"));
                // Players read videos in ranges.
                const Reply part = request(full, "GET", {{"Range", "bytes=0-99"}});
                // Both ends of a byte range are included, so 0-99 asks for 100 bytes. Status 206
                // shows that the server sent only that part and did not ignore the range.
                QCOMPARE(part.status, 206);
                QCOMPARE(part.body, video.body.left(100));
            }
        } else {
            pictureKinds.insert(ext);
            thumb = str(e["media_details"]["sizes"]["medium"]["source_url"]);
            QVERIFY(!QImage::fromData(request(full).body).isNull());
        }
        QVERIFY2(!QImage::fromData(request(thumb).body).isNull(), qPrintable(thumb));
    }
    QVERIFY(videos >= 2);
    QCOMPARE(pictureKinds, (QSet<QString>{".jpg", ".png", ".jpeg"}));
    // Embedded data comes only on request, so the same list without _embed must not contain any.
    QVERIFY(!request(url(Host::GalleryMedia, "/wp-json/wp/v2/media")).body.contains("_embedded"));
}

// The whole gallery takes several pages, and holds the addresses a gallery
// must cope with: an upper-case extension, a query part, a video without its
// featured image.
void DemoServicesTest::galleryPages()
{
    const Reply first = request(url(Host::GalleryMedia, "/wp-json/wp/v2/media?_embed"));
    // A missing header reads as an empty array and gives 0 pages, which the next check refuses.
    // The page count therefore cannot silently fall to zero and skip the loop.
    const int pages = first.header("X-WP-TotalPages").toInt();
    QVERIFY(pages >= 3);
    QStringList addresses;
    int videosWithoutImage = 0;
    for (int page = 1; page <= pages; ++page) {
        const Reply r = request(url(Host::GalleryMedia, "/wp-json/wp/v2/media?_embed&page=" + QString::number(page)));
        QCOMPARE(r.status, 200);
        const QJsonArray media = r.json().array();
        // Only the last page may hold fewer than ten entries: a gallery of 25 would come as 10, 10
        // and 5.
        QVERIFY(media.size() == 10 || page == pages);
        for (const QJsonValue &e : media) {
            addresses.append(str(e["guid"]["rendered"]));
            if (addresses.last().endsWith(".mp4") && !e.toObject().contains("_embedded"))
                ++videosWithoutImage;
        }
    }
    QCOMPARE(addresses.size(), first.header("X-WP-Total").toInt());
    // removeDuplicates() returns how many entries it took out, so 0 means that no entry appears on
    // two pages. Together with the total above, this shows that paging neither repeats nor skips
    // entries.
    QCOMPARE(addresses.removeDuplicates(), 0);
    QVERIFY(std::any_of(addresses.begin(), addresses.end(), [](const QString &a) { return a.endsWith(".JPG"); }));
    const auto query = std::find_if(addresses.begin(), addresses.end(), [](const QString &a) { return a.contains(".jpg?"); });
    QVERIFY(query != addresses.end());
    QVERIFY(!QImage::fromData(request(*query).body).isNull()); // the file behind it is served
    QCOMPARE(videosWithoutImage, 1);
}

void DemoServicesTest::distributorsByDistance_data()
{
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("nearestCity");
    QTest::newRow("fallback position") << "53.4084" << "-2.9916" << "Liverpool";
    QTest::newRow("recorded position fix") << "41.3874" << "2.1686" << "Barcelona";
    QTest::newRow("Houston") << "29.76" << "-95.37" << "Houston";
    QTest::newRow("Singapore") << "1.35" << "103.8" << "Singapore";
    // Coordinates without a decimal part must be understood as well, here with both of them
    // negative.
    QTest::newRow("integer degrees") << "-24" << "-47" << QStringLiteral("Santo Andr\u00e9");
}

void DemoServicesTest::distributorsByDistance()
{
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, nearestCity);
    const Reply r = request(url(Host::DistributorApi, "/api/geolocation/GetDistributors/json?latitude=" + latitude
                                                       + "&longitude=" + longitude));
    QCOMPARE(r.status, 200);
    const QJsonArray list = r.json().array();
    QVERIFY(list.size() >= 10);
    QCOMPARE(str(list[0]["city"]), nearestCity);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QVERIFY(allStrings(list[i].toObject(), {"distributorshipName", "address", "city", "state", "postalCode",
                                                "country", "phone", "cellPhone", "email", "fax"}));
        if (i > 0)
            QVERIFY(list[i]["distance"].toDouble() >= list[i - 1]["distance"].toDouble());
    }
}

// Builds a search address with the credentials in the query part. A null key or appId is replaced
// by the configured value, while an empty string that is not null is sent as given. The extra text
// is appended as it stands, so it has to begin with "&".
QString DemoServicesTest::searchUrl(const QString &extra, const QString &key, const QString &appId) const
{
    const DemoSettings &s = m_services.settings();
    return url(Host::Search, "/1/indexes/PAVO?X-Algolia-API-Key=" + (key.isNull() ? s.apiKey : key)
                                 + "&X-Algolia-Application-Id=" + (appId.isNull() ? s.appId : appId)
                                 + "&typoTolerance=false" + extra);
}

void DemoServicesTest::caseStudySearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("hitsPerPage");
    QTest::addColumn<int>("nbHits");
    QTest::addColumn<int>("hitsOnPage");

    QTest::newRow("word in titles") << "pump" << "lang:en" << 0 << 10 << 5 << 5;
    QTest::newRow("case-insensitive") << "PUMP" << "lang:en" << 0 << 10 << 5 << 5;
    QTest::newRow("two words, both needed") << "pump slurry" << "lang:en" << 0 << 10 << 1 << 1;
    QTest::newRow("product number, as the product page asks") << "1110" << "lang:en" << 0 << 5 << 5 << 5;
    QTest::newRow("product number in every language") << "1110" << "" << 0 << 5 << 9 << 5;
    QTest::newRow("case-study number") << "2044" << "" << 0 << 10 << 3 << 3;
    QTest::newRow("problem text") << "lead time" << "lang:en" << 0 << 10 << 3 << 3;
    // Pages count from 0, so page 2 is the third. With 23 hits at 10 to a page, the first two
    // pages hold 20 and this one the remaining 3.
    QTest::newRow("common word, three pages") << "repair" << "lang:en" << 2 << 10 << 23 << 3;
    QTest::newRow("Spanish") << QStringLiteral("reparaci\u00f3n") << "lang:es" << 0 << 10 << 1 << 1;
    QTest::newRow("Chinese") << QStringLiteral("\u7f50\u5e95\u677f") << "lang:cn" << 0 << 10 << 1 << 1;
    QTest::newRow("empty query lists all, first page") << "" << "lang:en" << 0 << 10 << 33 << 10;
    QTest::newRow("empty query, last page") << "" << "lang:en" << 3 << 10 << 33 << 3;
    // A page beyond the last one is no error. It has no hits, but the total of 33 is still
    // reported.
    QTest::newRow("page past the end") << "" << "lang:en" << 5 << 10 << 33 << 0;
    QTest::newRow("no hits") << "zzzz" << "lang:en" << 0 << 10 << 0 << 0;
    QTest::newRow("ampersand and equals sign reach the service whole") << "a&b=c" << "lang:en" << 0 << 10 << 0 << 0;
}

void DemoServicesTest::caseStudySearch()
{
    QFETCH(QString, query);
    QFETCH(QString, filter);
    QFETCH(int, page);
    QFETCH(int, hitsPerPage);
    QFETCH(int, nbHits);
    QFETCH(int, hitsOnPage);
    QString extra = QStringLiteral("&hitsPerPage=%1&page=%2").arg(hitsPerPage).arg(page);
    if (!filter.isEmpty())
        extra += "&filters=" + filter;
    // The query is percent-encoded in full, so that "a&b=c" arrives as one value. A bare "&" would
    // end the parameter and leave just "a", which the comparison with the echoed query below would
    // catch.
    extra += "&attributesToHighlight=''&query=" + QString::fromLatin1(QUrl::toPercentEncoding(query));
    const Reply r = request(searchUrl(extra));
    QCOMPARE(r.status, 200);
    const QJsonObject a = r.json().object();
    for (const char *m : {"hits", "nbHits", "page", "nbPages", "hitsPerPage", "exhaustiveNbHits", "query", "params",
                          "processingTimeMS"})
        QVERIFY2(a.contains(QLatin1String(m)), m);
    QCOMPARE(a["nbHits"].toInt(), nbHits);
    QCOMPARE(a["hits"].toArray().size(), hitsOnPage);
    QCOMPARE(a["page"].toInt(), page);
    QCOMPARE(a["hitsPerPage"].toInt(), hitsPerPage);
    // Whole-number division rounded up: 23 hits at 10 to a page give 32 / 10 = 3 pages, 33 hits
    // give 42 / 10 = 4, and no hits give 9 / 10 = 0.
    QCOMPARE(a["nbPages"].toInt(), (nbHits + hitsPerPage - 1) / hitsPerPage);
    QCOMPARE(str(a["query"]), query);
    QVERIFY(!str(a["params"]).contains(m_services.settings().apiKey)); // never echo the key
    // Cuts off the five characters of "lang:", so "lang:cn" leaves "cn". Without a filter nothing
    // is left, and the language of the hits is not checked.
    const QString lang = filter.mid(5);
    for (const QJsonValue &h : a["hits"].toArray()) {
        if (!lang.isEmpty())
            QCOMPARE(str(h["lang"]), lang);
    }
}

void DemoServicesTest::caseStudySearchChecksRequest_data()
{
    QTest::addColumn<QString>("target"); // relative to the search host, {key} and {app} filled in
    QTest::addColumn<int>("status");
    QTest::newRow("wrong key") << "/1/indexes/PAVO?X-Algolia-API-Key=00000000000000000000000000000000&X-Algolia-Application-Id={app}" << 403;
    QTest::newRow("no application id") << "/1/indexes/PAVO?X-Algolia-API-Key={key}" << 403;
    QTest::newRow("other index") << "/1/indexes/Other?X-Algolia-API-Key={key}&X-Algolia-Application-Id={app}" << 404;
    QTest::newRow("unsupported filter") << "/1/indexes/PAVO?X-Algolia-API-Key={key}&X-Algolia-Application-Id={app}&filters=year%3E2020" << 400;
    QTest::newRow("bad page size") << "/1/indexes/PAVO?X-Algolia-API-Key={key}&X-Algolia-Application-Id={app}&hitsPerPage=0" << 400;
    QTest::newRow("credentials as headers") << "/1/indexes/PAVO?query=tank" << 200;
}

void DemoServicesTest::caseStudySearchChecksRequest()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    const DemoSettings &s = m_services.settings();
    target.replace("{key}", s.apiKey).replace("{app}", s.appId);
    // Only a target that carries no credentials of its own gets them as headers. The row without
    // an application id still names the key in its address, so no headers are added there to fill
    // the gap.
    const httplib::Headers headers = target.contains("X-Algolia")
                                         ? httplib::Headers{}
                                         : httplib::Headers{{"X-Algolia-API-Key", s.apiKey.toStdString()},
                                                            {"X-Algolia-Application-Id", s.appId.toStdString()}};
    QCOMPARE(request(url(Host::Search, target), "GET", headers).status, status);
}

void DemoServicesTest::caseStudyContent()
{
    // No language filter and a page size far above the expected number of entries bring the whole
    // index in one answer.
    const Reply r = request(searchUrl("&hitsPerPage=1000&query="));
    const QJsonArray hits = r.json()["hits"].toArray();
    QVERIFY(hits.size() >= 30);
    QSet<QString> langs;
    QSet<int> ids;
    for (const QJsonValue &h : hits) {
        QVERIFY(h["id"].isDouble());
        ids.insert(h["id"].toInt());
        QVERIFY(allStrings(h.toObject(), {"volumenum", "pavonum", "pva", "lang", "leafletsused", "pdfurl", "industry",
                                          "title", "application_situation", "problem", "application_method",
                                          "tervoxa_facts", "products", "customer", "application_date", "substrate",
                                          "photographs", "pic1", "pic2", "pic3", "pic4", "objectID"}));
        QVERIFY(!str(h["title"]).isEmpty() && !str(h["problem"]).isEmpty() && !str(h["pic1"]).isEmpty());
        langs.insert(str(h["lang"]));
    }
    // The ids must be unique over all languages, so a translation of a case study has an id of its
    // own.
    QCOMPARE(ids.size(), hits.size());
    QCOMPARE(langs, (QSet<QString>{"en", "es", "pt", "ru", "cn"}));
    const QJsonValue first = hits.at(0);
    const Reply pdf = request(str(first["pdfurl"]));
    QCOMPARE(pdf.status, 200);
    QVERIFY(pdf.body.startsWith("%PDF-1.4"));
    QCOMPARE(QImage::fromData(request(str(first["pic1"])).body).size(), QSize(800, 600));
}

void DemoServicesTest::helpDeskChecksCredentials_data()
{
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<QString>("orgId");
    QTest::addColumn<int>("status");
    QTest::newRow("bare token, as the app sends it") << "{token}" << "{org}" << 200;
    QTest::newRow("token with the scheme word") << "Zoho-oauthtoken {token}" << "{org}" << 200;
    QTest::newRow("no token") << "" << "{org}" << 401;
    QTest::newRow("wrong token") << "0123456789abcdef0123456789abcdef" << "{org}" << 401;
    QTest::newRow("no organisation") << "{token}" << "" << 401;
    QTest::newRow("other organisation") << "{token}" << "123456789" << 401;
}

// An empty column means that the header is left out entirely and not sent with an empty value. The
// placeholders are filled in here because the token and the organisation are known only once the
// services have started.
void DemoServicesTest::helpDeskChecksCredentials()
{
    QFETCH(QString, authorization);
    QFETCH(QString, orgId);
    QFETCH(int, status);
    const DemoSettings &s = m_services.settings();
    authorization.replace("{token}", s.authToken);
    orgId.replace("{org}", s.orgId);
    httplib::Headers h;
    if (!authorization.isEmpty())
        h.emplace("Authorization", authorization.toStdString());
    if (!orgId.isEmpty())
        h.emplace("orgId", orgId.toStdString());
    const Reply r = request(url(Host::DeskApi, "/api/v1/tickets?sortBy=dueDate&limit=15"), "GET", h);
    QCOMPARE(r.status, status);
    if (status == 401)
        QVERIFY(!r.json()["errorCode"].toString().isEmpty());
}

// Follows one customer from registration to a ticket, a comment and an update, then tries requests
// that must be refused. Each step uses the ids returned by the step before. At the end a second
// HelpDesk object reads the saved state and must know the same data.
void DemoServicesTest::helpDeskTicketLifecycle()
{
    const QRegularExpression id18(QStringLiteral("^[0-9]{18}$"));
    const QJsonObject contactBody{{"lastName", "Tester"}, {"firstName", "Tina"}, {"email", "tina@example.com"},
                                  {"mobile", "+44 7700 900999"}};
    const Reply created = desk("/api/v1/contacts", "POST", contactBody);
    QCOMPARE(created.status, 200);
    const QString contactId = str(created.json()["id"]);
    QVERIFY(id18.match(contactId).hasMatch());
    // Registering again with the same address finds the same contact.
    QCOMPARE(str(desk("/api/v1/contacts", "POST", contactBody).json()["id"]), contactId);

    const QString ticketsPath = "/api/v1/contacts/" + contactId + "/tickets?include=departments,team,assignee";
    QCOMPARE(desk(ticketsPath).json()["data"].toArray().size(), 1); // the welcome ticket

    const QJsonObject ticketBody{{"contactId", contactId}, {"departmentId", m_services.settings().departmentId},
                                 {"subject", "Coverage of 1331"}, {"description", "How many m\u00b2 per \"kit\"?\n"}};
    QCOMPARE(desk("/api/v1/tickets", "POST", ticketBody).status, 200);
    const QJsonArray tickets = desk(ticketsPath).json()["data"].toArray();
    QCOMPARE(tickets.size(), 2);
    // The new ticket must come before the welcome ticket. The steps below take entry 0 as the
    // ticket just created, so they depend on this order.
    QCOMPARE(str(tickets[0]["subject"]), QStringLiteral("Coverage of 1331")); // newest first
    const QString ticketId = str(tickets[0]["id"]);
    QVERIFY(id18.match(ticketId).hasMatch());

    const QJsonObject details = desk("/api/v1/tickets/" + ticketId + "?include=contacts,products").json().object();
    QCOMPARE(str(details["id"]), ticketId);
    // The text holds a character outside ASCII, quotation marks and a line end. It must come back
    // unchanged, which shows that none of them is lost or escaped twice on the way.
    QCOMPARE(str(details["description"]), QStringLiteral("How many m\u00b2 per \"kit\"?\n"));

    const QString comment = QStringLiteral("# <b>Tina Tester </b> said: Thanks!");
    const QJsonObject commentBody{{"content", comment}, {"contentType", "html"}, {"isPublic", "true"}};
    QCOMPARE(desk("/api/v1/tickets/" + ticketId + "/comments", "POST", commentBody).status, 200);
    const QJsonArray conversation = desk("/api/v1/tickets/" + ticketId + "/conversations").json()["data"].toArray();
    QCOMPARE(conversation.size(), 1);
    QCOMPARE(str(conversation[0]["type"]), QStringLiteral("comment"));
    const QString commentId = str(conversation[0]["id"]);
    QCOMPARE(str(desk("/api/v1/tickets/" + ticketId + "/comments/" + commentId + "?include=mentions").json()["content"]),
             comment);

    QJsonObject update{{"description", "Updated"}};
    QCOMPARE(desk("/api/v1/tickets/" + ticketId, "PUT", update).status, 200);
    QCOMPARE(str(desk("/api/v1/tickets/" + ticketId).json()["description"]), QStringLiteral("Updated"));

    QJsonObject wrongDepartment = ticketBody;
    wrongDepartment["departmentId"] = "100000000000000000";
    // The department id has the right form, eighteen digits, but is not the configured one. Such a
    // request is refused with 422, as its content is at fault, while unknown ids in the path give
    // 404.
    QCOMPARE(desk("/api/v1/tickets", "POST", wrongDepartment).status, 422);
    QJsonObject noContact = ticketBody;
    noContact["contactId"] = "";
    QCOMPARE(desk("/api/v1/tickets", "POST", noContact).status, 422);
    QCOMPARE(desk("/api/v1/tickets/999999999999999999/conversations").status, 404);
    // The thread id is missing between the slashes. This must not be taken for a request for the
    // list of threads.
    QCOMPARE(desk("/api/v1/tickets/" + ticketId + "/threads/?include=plainText").status, 404);
    QCOMPARE(desk("/api/v1/contacts/999999999999999999/tickets").status, 404);

    // The next start of the services finds the same contact with its tickets and comments.
    const DemoSettings &s = m_services.settings();
    HelpDesk restarted(s.authToken, s.orgId, s.departmentId);
    // The state file is the one in the content directory that the running services use. The
    // contact, ticket and comment made above are not part of the seed, so they can only come from
    // that file.
    restarted.seed(m_services.content().helpDeskSeed(), m_dir.filePath(QStringLiteral("content/helpdesk-state.json")));
    QCOMPARE(restarted.contactIdByEmail(QStringLiteral("tina@example.com")), contactId);
    // Calls the second object directly, without a server, and so passes the credentials as
    // arguments and not as headers.
    const DeskReply again = restarted.handle("GET", "/api/v1/tickets/" + ticketId + "/conversations", {}, s.authToken,
                                             s.orgId, {});
    QCOMPARE(QJsonDocument::fromJson(again.body)["data"][0]["content"].toString(), comment);
}

void DemoServicesTest::helpDeskDemoConversations()
{
    const QString contactId = m_services.helpDesk().contactIdByEmail(QStringLiteral("alex.morgan@example.com"));
    QVERIFY(!contactId.isEmpty());
    const QJsonArray tickets = desk("/api/v1/contacts/" + contactId + "/tickets").json()["data"].toArray();
    QVERIFY(tickets.size() >= 3);
    int appComments = 0, staffComments = 0, threads = 0;
    for (const QJsonValue &t : tickets) {
        QVERIFY(allStrings(t.toObject(), {"id", "subject"}));
        const QString id = str(t["id"]);
        for (const QJsonValue &e : desk("/api/v1/tickets/" + id + "/conversations").json()["data"].toArray()) {
            // A conversation mixes two kinds of entries. A comment names a commenter and already
            // carries its full content, whereas a thread names an author and has its text fetched
            // separately. A comment that starts with "#" is counted as written in the app, the
            // form the ticket test also uses.
            if (str(e["type"]) == QLatin1String("comment")) {
                QVERIFY(allStrings(e["commenter"].toObject(), {"email", "name", "roleName"}));
                const QString content = str(desk("/api/v1/tickets/" + id + "/comments/" + str(e["id"])).json()["content"]);
                QCOMPARE(content, str(e["content"]));
                (content.startsWith(QLatin1Char('#')) ? appComments : staffComments)++;
            } else {
                QCOMPARE(str(e["type"]), QStringLiteral("thread"));
                QVERIFY(allStrings(e["author"].toObject(), {"email", "name"}));
                const QJsonObject thread =
                    desk("/api/v1/tickets/" + id + "/threads/" + str(e["id"]) + "?include=plainText").json().object();
                // The plain text of a thread must mention its author by name.
                QVERIFY(str(thread["plainText"]).contains(str(thread["author"]["name"])));
                ++threads;
            }
        }
    }
    QVERIFY(appComments >= 2);
    QVERIFY(staffComments >= 3);
    QVERIFY(threads >= 3);
}

void DemoServicesTest::staticFilesStayInside_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("path");
    QTest::newRow("dot-dot") << int(Host::ProductApi) << "/docs/../../demo.ini";
    QTest::newRow("encoded dot-dot") << int(Host::ProductApi) << "/docs/%2e%2e/%2e%2e/demo.ini";
    QTest::newRow("double-encoded dot-dot") << int(Host::ProductApi) << "/docs/%252e%252e/%252e%252e/demo.ini";
    QTest::newRow("encoded slash") << int(Host::ProductMedia) << "/wp-content/uploads/..%2f..%2fdemo.ini";
    QTest::newRow("drawing stamp") << int(Host::GalleryMedia) << "/wp-content/uploads/gallery/chute-lining.jpeg.stamp";
    QTest::newRow("missing file") << int(Host::Content) << "/Tervoxa_App/PAVO/2041/none.jpg";
}

void DemoServicesTest::staticFilesStayInside()
{
    QFETCH(int, host);
    QFETCH(QString, path);
    QString error;
    // Puts a settings file into the content directory, so that a path leading out of its own
    // folder has something to find. The last check looks for auth_token, a key which that file
    // contains.
    QVERIFY(m_services.settings().writeIni(m_dir.filePath(QStringLiteral("content/demo.ini")), &error));
    // Uses a client directly because request() would pass the path through QUrl first, and the
    // dots and escapes have to arrive exactly as the row spells them.
    httplib::Client client("127.0.0.1", m_services.settings().port(Host(host)));
    const auto r = client.Get(path.toStdString().c_str()); // sent as written, not normalised
    QVERIFY(r);
    QCOMPARE(r->status, 404);
    QVERIFY(r->body.find("auth_token") == std::string::npos);
}

void DemoServicesTest::faultSwitches_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");   // 0: the connection is cut before the body is complete
    QTest::addColumn<int>("minimumMs");

    QTest::newRow("fail on every host with the path") << int(Host::ProductApi) << "/api/?desc_id=us" << 503 << 0;
    QTest::newRow("route without the fault") << int(Host::ProductApi) << "/docs/1110/1110-00_CR_us.pdf" << 200 << 0;
    QTest::newRow("delay") << int(Host::Content) << "/Tervoxa_App/loc/loc.json" << 200 << 300;
    // This row and the next ask for the same path on two hosts. The switch names the gallery host,
    // so only that one cuts the connection.
    QTest::newRow("drop on the named host") << int(Host::GalleryMedia) << "/wp-json/wp/v2/media?_embed" << 0 << 0;
    QTest::newRow("same path on another host") << int(Host::ProductMedia) << "/wp-json/wp/v2/media?parent=1" << 200 << 0;
    // The star at the end of the switch covers all paths that begin this way. The request carries
    // no credentials and still gets 500 and not 401, so the switch takes effect before they are
    // checked.
    QTest::newRow("prefix route") << int(Host::DeskApi) << "/api/v1/tickets/1/conversations" << 500 << 0;
}

void DemoServicesTest::faultSwitches()
{
    QFETCH(int, host);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(int, minimumMs);
    // The second instance is made by whichever row runs first and then kept, so all rows share one
    // set of switches and a single row can still be run alone. It uses the same content directory
    // as the main instance.
    if (!m_faulty) {
        QString error;
        const auto o = parseOptions({"--content-dir", m_dir.filePath(QStringLiteral("content")), "--fail", "/api/=503",
                                     "--delay", "ContentHost:/Tervoxa_App/loc/loc.json=300", "--drop",
                                     "GalleryMediaHost:/wp-json/wp/v2/media", "--fail", "DeskApiHost:/api/v1/tickets/*=500"},
                                    &error);
        QVERIFY2(o, qPrintable(error));
        m_faulty = std::make_unique<DemoServices>();
        QVERIFY2(m_faulty->start(*o, &error), qPrintable(error));
    }
    DemoServices *faulty = m_faulty.get();
    QElapsedTimer timer;
    timer.start();
    const Reply r = request(faulty->settings().url(Host(host)) + path);
    QCOMPARE(r.status, status);
    // Only a lower limit is checked, so a slow machine cannot make the test fail. A delay that is
    // not applied can, since the answer would come too early.
    QVERIFY(timer.elapsed() >= minimumMs);
    if (status == 0) {
        // The headers promised more than came: a raw read sees the short body.
        httplib::Client client("127.0.0.1", faulty->settings().port(Host(host)));
        std::string received;
        // The receiver collects the body piece by piece, which keeps what arrived before the cut.
        // The result must be a failure and yet some bytes must be there: that tells a body cut
        // short from a connection that was refused outright.
        const auto res = client.Get(path.toStdString().c_str(), [&](const char *d, size_t n) {
            received.append(d, n);
            return true;
        });
        QVERIFY(!res);
        QVERIFY(!received.empty());
    }
}

void DemoServicesTest::refusesPortsInUse()
{
    Options o;
    // Starting at the first port of the running instance makes a clash certain. The second start
    // must fail as a whole, name the reason, and leave the first instance answering.
    o.portBase = m_services.settings().ports[0];
    o.contentDir = m_dir.filePath(QStringLiteral("content"));
    DemoServices second;
    QString error;
    QVERIFY(!second.start(o, &error));
    QVERIFY2(error.contains(QLatin1String("not all free")), qPrintable(error));
    QCOMPARE(request(url(Host::ProductApi, "/api/?desc_id=us")).status, 200); // the first still answers alone
}

void DemoServicesTest::programWritesSettingsAndStops()
{
    const QString config = m_dir.filePath(QStringLiteral("cli/demo.ini"));
    QProcess p;
    p.start(QStringLiteral(DEMO_SERVICES_EXE),
            {"--write-config", config, "--content-dir", m_dir.filePath(QStringLiteral("content"))});
    QVERIFY(p.waitForStarted());
    // Waits up to two minutes for the first line of output. The wait also ends when the program
    // stops, so a failed start is reported at once and not after the full time.
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine() || p.state() != QProcess::Running, 120000);
    QCOMPARE(p.readLine(), QByteArray("ready\n"));
    // The file is read only after "ready" has been printed, which is the program's sign that its
    // settings are written and its hosts answer.
    QSettings ini(config, QSettings::IniFormat);
    const Reply r = request(ini.value("ProductApiHost").toString() + "/api/?desc_id=ru");
    QCOMPARE(r.status, 200);
    QVERIFY(r.json().array().size() >= 30);
    p.terminate();
    QVERIFY(p.waitForFinished(10000));
    // On Unix terminate() sends SIGTERM, which would count as a crash if it ended the process
    // directly. A normal exit with code 0 shows that the program handles the signal and shuts down
    // by itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);

    QProcess bad;
    // The value has neither a path nor a status, so the command line is refused: exit code 2 and
    // the usage text on the error output, without any service being started.
    bad.start(QStringLiteral(DEMO_SERVICES_EXE), {"--fail", "nowhere"});
    QVERIFY(bad.waitForFinished(30000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("usage:"));
}

QTEST_MAIN(DemoServicesTest)
#include "tst_demo_services.moc"
