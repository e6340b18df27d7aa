/*
 * Opens a product page for product number 1110 and checks both the search it sends for related
 * case studies and the items it places for the answer. ProductPage points the product and media
 * hosts at a local server, while a CaseStudyIndex answers the search. A test first sets what the
 * index should answer, then calls open() and settled(), and only then reads section(). The last
 * test goes on from the page's button to the search screen and follows the product number there.
 */
#include "AppManager.h"
#include "CaseStudyTestSupport.h"
#include "InputSearch.h"
#include "PAVO_ResultManager.h"
#include "ProductSceneManager.h"
#include "Settings.h"
#include "Http.h"
#include "Log.h"

#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// The product API and the media site answering with nothing, so that the
// product page lists no documents and asks for its related case studies.
struct ProductPage
{
    // Members are built in this order and destroyed in reverse, so the environment is there before
    // both servers and outlives them.
    ScreenEnv env;
    CaseStudyIndex index;
    TestServer content;
    // Null until open() has succeeded; section() uses it without a check.
    ProductSceneManager *page = nullptr;

    ProductPage()
    {
        Settings::instance().set("ProductApiHost", content.url());
        Settings::instance().set("ProductMediaHost", content.url());
        content.get("/api/", TestServer::json("[]"));
        content.get("/wp-json/wp/v2/product_image", TestServer::json("[]"));
    }
    bool open(const QString &language)
    {
        if (!openHolder(env, englishTexts()))
            return false;
        AppManager *app = AppManager::find();
        // Language and product are set after the holder is open, which find() relies on here, and
        // before the product screen opens and builds its request from them.
        app->CurrentLanguage = language;
        app->CurrentProduct.number = "1110";
        app->CurrentProduct.name = "Metal Rebuild Paste";
        if (!env.openScreen("ProductScene"))
            return false;
        page = openController<ProductSceneManager>();
        return page != nullptr;
    }
    // The object names of what the section placed, in order.
    QStringList section() const
    {
        QStringList out;
        for (QQuickItem *item : page->DataContainer.placedItems())
            out.append(item->objectName());
        return out;
    }
    bool settled()
    {
        // The comma runs three more frames once the wait has succeeded and then yields true; when
        // the wait fails, && skips them and the result is false.
        return stepUntil([&] { return index.searchCount() == 1 && Http::inFlight() == 0; }) && (stepFrames(3), true);
    }
};

} // namespace

class TestRelatedCaseStudies : public QObject
{
    Q_OBJECT
private slots:
    void theRelatedRequestFiltersOnlyEnglish_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("languagePiece");
        // Both "us" and "uk" give lang:en. The empty pieces mean that the filters parameter is
        // left out altogether, not sent with an empty value.
        QTest::newRow("us") << "us" << QByteArray("&filters=lang:en");
        QTest::newRow("uk") << "uk" << QByteArray("&filters=lang:en");
        QTest::newRow("ru") << "ru" << QByteArray();
        QTest::newRow("e") << "e" << QByteArray();
        QTest::newRow("c") << "c" << QByteArray();
    }
    void theRelatedRequestFiltersOnlyEnglish()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, languagePiece);
        ProductPage p;
        QVERIFY(p.open(language));
        QVERIFY(p.settled());
        // The raw query string is compared, so the order of the parameters counts too. For "ru"
        // the address runs straight from hitsPerPage=5 to page=0.
        QCOMPARE(p.index.searches().constFirst().query,
                 "X-Algolia-API-Key=" + kApiKey.toLatin1() + "&X-Algolia-Application-Id=" + kAppId.toLatin1()
                     + "&typoTolerance=false&hitsPerPage=5" + languagePiece
                     + "&page=0&attributesToHighlight=''&query=1110");
        QCOMPARE(p.section(), (QStringList{"RelatedPAVOsHeading", "PAVOResultItem", "PAVOResultItem", "PAVOResultItem",
                                           "PAVOResultItem", "PAVOResultItem", "btnShowMoreRelatedPAVOs"}));
        const auto items = controllersIn<PAVO_ResultManager>(p.page->DataContainer.placedItems());
        QCOMPARE(items.size(), 5);
        for (auto *item : items)
            QVERIFY(!item->withPicture());
        QCOMPARE(items.constFirst()->txtTitle.text(), QString("1110 case 1"));
        QObject *heading = findNamed(p.page->DataContainer.placedItems().constFirst(), "lblRelatedPAVOs");
        QCOMPARE(heading->property("text").toString(), QString("Related case studies"));
    }

    void noRelatedCaseStudyGivesTheNoResultItemAndNoButton()
    {
        ProductPage p;
        // The hits are set before open(), because opening the page already sends the search.
        p.index.setHits("1110", 0);
        QVERIFY(p.open("us"));
        QVERIFY(p.settled());
        QCOMPARE(p.section(), (QStringList{"RelatedPAVOsHeading", "PAVONoResultItem"}));
    }

    void aFailingRequestLeavesTheHeadingAlone_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("error status") << false;
        QTest::newRow("connection dropped") << true;
    }
    void aFailingRequestLeavesTheHeadingAlone()
    {
        QFETCH(bool, drop);
        ProductPage p;
        if (drop) {
            // Leading spaces are legal in JSON, so the whole body would parse; the padding gives
            // the connection something to be dropped in the middle of.
            TestServer::Reply half = TestServer::json(QByteArray(4000, ' ') + "{}");
            half.dropMidBody = true;
            p.index.server.get("/1/indexes/PAVO", half);
        } else {
            p.index.setStatus("1110", 500);
        }
        QVERIFY(p.open("us"));
        QVERIFY(p.settled());
        QCOMPARE(p.section(), QStringList{"RelatedPAVOsHeading"});
        // Both values are part of the request's query string, so an error message that quotes the
        // address would carry them into the log.
        for (const QString &line : Log::captured())
            QVERIFY2(!line.contains(kAppId) && !line.contains(kApiKey), qPrintable(line));
    }

    void theButtonOpensTheSearchForTheProductNumber()
    {
        ProductPage p;
        QVERIFY(p.open("p"));
        QVERIFY(p.settled());
        QQuickItem *button = p.page->DataContainer.placedItems().constLast();
        QVERIFY(tapNamed(button->parentItem(), "btnShowMoreRelatedPAVOs"));
        QVERIFY(stepUntil([] { return Screens::instance().activeScreenName() == "PAVO_SearchScene"; }));
        // The first search is the product page's own with five hits per page, the second the
        // search screen's with ten.
        QVERIFY(stepUntil([&] { return p.index.searchCount() == 2 && Http::inFlight() == 0; }));
        const TestServer::Request r = p.index.searches().constLast();
        QCOMPARE(r.queryValue("query"), QByteArray("1110"));
        QCOMPARE(r.queryValue("page"), QByteArray("0"));
        QCOMPARE(r.queryValue("hitsPerPage"), QByteArray("10"));
        QCOMPARE(r.queryValue("filters"), QByteArray("lang:pt"));
        // The number is used up by the search, so that opening the screen later does not repeat
        // it.
        QVERIFY(AppManager::find()->m_ProductNumber.isEmpty());
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestRelatedCaseStudies)
#include "tst_casestudy_related.moc"
