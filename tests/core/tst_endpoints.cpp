/*
 * Checks the request addresses formed by Endpoints: the exact text for ordinary values, and that a
 * value with special characters stays inside its own query parameter. init() sets five hosts that
 * differ only in their port, so an address built on the wrong host setting shows up in the
 * comparison. The addresses are formed inside the tests and not in the row tables, because
 * Endpoints reads the hosts from Settings at the time of the call.
 */
#include "Endpoints.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <optional>

using namespace tvx;

class TestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.reset(); }
    void plainValues_data();
    void plainValues();
    void valueCannotChangeTheRequest_data();
    void valueCannotChangeTheRequest();
    void hostsReadAtEachCall();

private:
    std::optional<test::TempEnv> m_env;
};

void TestEndpoints::init()
{
    m_env.emplace();
    Settings &s = Settings::instance();
    s.set(QStringLiteral("ProductApiHost"), QStringLiteral("http://127.0.0.1:1001"));
    s.set(QStringLiteral("ContentHost"), QStringLiteral("http://127.0.0.1:1002"));
    s.set(QStringLiteral("ProductMediaHost"), QStringLiteral("http://127.0.0.1:1003"));
    s.set(QStringLiteral("GalleryMediaHost"), QStringLiteral("http://127.0.0.1:1004"));
    s.set(QStringLiteral("DistributorApiHost"), QStringLiteral("http://127.0.0.1:1005"));
}

// Rows name the request; the address is formed in the test, after the hosts are set.
QString request(const QString &name)
{
    // The table is built once, but it holds functions and not addresses, so a later call still
    // sees the hosts set for its own row.
    static const QHash<QString, std::function<QString()>> requests{
        {"product feed", [] { return Endpoints::productFeed("us"); }},
        {"documents", [] { return Endpoints::documents("TVX-1111a"); }},
        {"login", [] { return Endpoints::login(); }},
        {"localization index", [] { return Endpoints::localizationIndex(); }},
        {"contacts", [] { return Endpoints::contacts(); }},
        {"image lookup", [] { return Endpoints::productImageLookup("metal-repair", "&_fields=id,title"); }},
        {"product media", [] { return Endpoints::productMedia("812"); }},
        {"gallery", [] { return Endpoints::galleryMedia(); }},
        {"distributors", [] { return Endpoints::distributors("53.4084", "-2.9916"); }},
    };
    // The name must be one of the keys above: an unknown one gives an empty function, and calling
    // that throws std::bad_function_call.
    return requests.value(name)();
}

void TestEndpoints::plainValues_data()
{
    QTest::addColumn<QString>("expected");

    // Feed, documents and login share the host on port 1001, and the first two also share a path,
    // so only the parameter name tells them apart.
    QTest::newRow("product feed") << "http://127.0.0.1:1001/api/?desc_id=us";
    QTest::newRow("documents") << "http://127.0.0.1:1001/api/?prod=TVX-1111a";
    QTest::newRow("login") << "http://127.0.0.1:1001/login/";
    QTest::newRow("localization index") << "http://127.0.0.1:1002/Tervoxa_App/loc/loc.json";
    QTest::newRow("contacts") << "http://127.0.0.1:1002/Tervoxa_App/Contact/contacts.json";
    // The second argument of productImageLookup is a ready piece of query and is appended as it
    // stands: its "&", "=" and comma are not encoded, unlike a value.
    QTest::newRow("image lookup")
        << "http://127.0.0.1:1003/wp-json/wp/v2/product_image?slug=metal-repair&_fields=id,title";
    QTest::newRow("product media")
        << "http://127.0.0.1:1003/wp-json/wp/v2/media?parent=812&_fields=title,media_details,id&orderby=id&order=asc";
    QTest::newRow("gallery") << "http://127.0.0.1:1004/wp-json/wp/v2/media?_embed";
    QTest::newRow("distributors")
        << "http://127.0.0.1:1005/api/geolocation/GetDistributors/json?latitude=53.4084&longitude=-2.9916";
}

void TestEndpoints::plainValues()
{
    QFETCH(QString, expected);
    // The row's tag doubles as the key into request(), so renaming a row means renaming its entry
    // there.
    QCOMPARE(request(QString::fromLatin1(QTest::currentDataTag())), expected);
}

void TestEndpoints::valueCannotChangeTheRequest_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    // Left as it is, "1&prod=2" would add a second prod parameter; encoded, it is a single value.
    QTest::newRow("ampersand") << "1&prod=2" << "1%26prod%3D2";
    QTest::newRow("hash") << "1#x" << "1%23x";
    QTest::newRow("slash") << "../login/" << "..%2Flogin%2F";
    QTest::newRow("question mark") << "1?a=b" << "1%3Fa%3Db";
    QTest::newRow("blank") << "a b" << "a%20b";
    // Many servers read a "+" in a query as a blank, so it has to travel as "%2B".
    QTest::newRow("plus") << "a+b" << "a%2Bb";
    QTest::newRow("non-ASCII") << "Grüße" << "Gr%C3%BC%C3%9Fe";
    // The percent sign is encoded too, otherwise a value such as "%26" would reach the server as
    // "&".
    QTest::newRow("percent") << "100%" << "100%25";
}

void TestEndpoints::valueCannotChangeTheRequest()
{
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    const QString address = Endpoints::documents(value);
    QCOMPARE(address, QStringLiteral("http://127.0.0.1:1001/api/?prod=") + encoded);
    const QUrl url(address);
    QCOMPARE(url.path(), QStringLiteral("/api/"));
    QVERIFY(!url.hasFragment());
    const QUrlQuery query(url);
    // The address is taken apart again as a receiver would do it: one parameter, no fragment and
    // the same path mean that no character of the value acted as a separator.
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItemValue(QStringLiteral("prod"), QUrl::FullyDecoded), value);

    const QUrl media(Endpoints::productMedia(value));
    QCOMPARE(QUrlQuery(media).queryItemValue(QStringLiteral("parent"), QUrl::FullyDecoded), value);
    // The four are parent, _fields, orderby and order; an "&" getting through from the value would
    // make it five.
    QCOMPARE(QUrlQuery(media).queryItems().size(), 4);
    // The same value goes into both coordinates, so the count of two covers both, while the text
    // is read back from longitude, the last one.
    const QUrl place(Endpoints::distributors(value, value));
    QCOMPARE(QUrlQuery(place).queryItems().size(), 2);
    QCOMPARE(QUrlQuery(place).queryItemValue(QStringLiteral("longitude"), QUrl::FullyDecoded), value);
}

void TestEndpoints::hostsReadAtEachCall()
{
    // init() has already set this host to port 1002, so the new address shows that no earlier
    // value is kept.
    Settings::instance().set(QStringLiteral("ContentHost"), QStringLiteral("https://other.example"));
    QCOMPARE(Endpoints::contacts(), QStringLiteral("https://other.example/Tervoxa_App/Contact/contacts.json"));
}

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
