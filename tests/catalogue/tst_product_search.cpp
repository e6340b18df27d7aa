/*
 * Tests product search from the matching rule up to the finished result cards. The rule and the
 * HTML stripping are checked directly on objects without a screen. The other tests open the search
 * screen through openSearch, which puts the feed into AppManager and hands over a text, then step
 * the frame loop until the list has settled. Because pauses are measured on the frame loop's
 * clock, the timing rows can name the exact frame at which something appears. The last tests
 * follow the search onwards, into the saved documents, through the layout at many widths, and to
 * the product page.
 */
#include "Background.h"
#include "AppManager.h"
#include "LayoutCheck.h"
#include "Controller.h"
#include "DataFolder.h"
#include "FrameLoop.h"
#include "JsonHelper.h"
#include "Library.h"
#include "LibrarySceneManager.h"
#include "Lookup.h"
#include "PdfWriter.h"
#include "Records.h"
#include "Screens.h"
#include "SearchManager.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestServer.h"
#include "UISearchResultManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// Frames of 1/16 s: the 1.5-second pause and the 0.1-second wait fall on exact frame times.
constexpr double Frame = 1.0 / 16;

// Four products of four series; which field holds which word is what the rule is tested on.
const QByteArray Feed = R"([
 {"number":"1110","series_id":"1","name":"Wear Plate Compound",
  "short_description":"Trowel grade for <b>worn</b> chutes",
  "long_description":"<p>Rebuilds&nbsp;worn plate&amp;liners</p>"},
 {"number":"2210","series_id":"2","name":"Ceramic Coat","short_description":"Brush grade",
  "long_description":"<p>Use on <b>pump</b> casings. Wear resistant</p>"},
 {"number":"3310","series_id":"3","name":"Metal Repair","short_description":"Shaft bonding plate",
  "long_description":""},
 {"number":"4410","series_id":"4","name":"Floor Mortar","short_description":"",
  "long_description":"Fast floors"}
])";

// These repeat the names in Feed exactly, since results are compared by name. A name changed in
// one place must be changed in the other.
const QString P1 = QStringLiteral("Wear Plate Compound");
const QString P2 = QStringLiteral("Ceramic Coat");
const QString P3 = QStringLiteral("Metal Repair");
const QString P4 = QStringLiteral("Floor Mortar");

// One edit of the search field. Entries of a row must stand in rising order of time, because
// searchTiming walks them once and does not go back.
struct Typed
{
    double at;
    QString text;
};
// One check of the screen: the names listed, in order, and whether the loading display is on at
// that moment. An empty list of names means that no result may be shown.
struct Shown
{
    double at;
    QStringList names;
    bool loading;
};

// Reads the result controllers afresh from the container, so a list taken before a new search must
// not be kept for use after it.
QList<UISearchResultManager *> results(SearchManager *screen) { return controllersIn<UISearchResultManager>(screen->DataContainer); }

// The names as displayed by the cards, in the order of the container. The overload below reads
// them from product data instead, so the rule can be tested without a screen.
QStringList names(SearchManager *screen)
{
    QStringList out;
    for (auto *r : results(screen))
        out.append(r->txtName.text());
    return out;
}

QStringList names(const QList<Product> &products)
{
    QStringList out;
    for (const Product &p : products)
        out.append(p.name);
    return out;
}

// Checks AppManager as well as the screen, because openSearch dereferences it straight after a
// successful return.
bool openHolder(ScreenEnv &env)
{
    return env.openScreen("FixtureCatalogueHolder") && AppManager::find() != nullptr;
}

// The feed has to be in AppManager before SearchProducts opens the screen. Returns null when the
// holder fails to open or another screen is active after two frames, so callers verify the pointer
// before they use it.
SearchManager *openSearch(ScreenEnv &env, const QByteArray &feed, const QString &handedOver)
{
    if (!openHolder(env))
        return nullptr;
    AppManager::find()->ProductsData = QString::fromUtf8(feed);
    // As the navigation bar and the series list hand a text over.
    AppManager::find()->SearchProducts(handedOver);
    stepFrames(2);
    if (Screens::instance().activeScreenName() != QLatin1String("SearchProductScene"))
        return nullptr;
    return openController<SearchManager>();
}

// Steps frames until `t` seconds after `base` on the frame loop's clock.
void stepTo(double base, double t)
{
    // The small tolerance absorbs rounding in the clock difference. Without it, a difference a
    // hair below 1.5 would cost one more frame and the check would run at 1.5625. A time already
    // reached steps nothing.
    while (FrameLoop::instance().time() - base < t - 1e-9)
        stepFrames(1, Frame);
}

} // namespace

// QTest columns and QFETCH carry their values in QVariant, so the two list types must be known to
// the meta-type system.
Q_DECLARE_METATYPE(QList<Typed>)
Q_DECLARE_METATYPE(QList<Shown>)

class TestProductSearch : public QObject
{
    Q_OBJECT
private slots:
    // Expected names stand in feed order, which is also the order SearchWords must keep; the
    // comparison is not sorted.
    void matchingRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The first product matches by its name, the second by "Wear resistant" at the end of its
        // long description.
        QTest::newRow("name, then the long description, feed order") << "wear" << QStringList{P1, P2};
        QTest::newRow("capitals find the same") << "WEAR" << QStringList{P1, P2};
        QTest::newRow("name or short description, every series") << "plate" << QStringList{P1, P3};
        // "Plate Compound" has a space after the word. In the third product "plate" ends the short
        // description, so nothing follows that could match the space.
        QTest::newRow("a trailing space must be matched by a space") << "plate " << QStringList{P1};
        QTest::newRow("the text is used whole") << "wear plate" << QStringList{P1};
        QTest::newRow("words in another order are another text") << "plate wear" << QStringList{};
        // Matching runs on the stored texts before any HTML is stripped: the first product has the
        // tag in its short description, the second in its long one.
        QTest::newRow("a tag of the descriptions") << "<b>" << QStringList{P1, P2};
        QTest::newRow("entities as stored") << "&nbsp;" << QStringList{P1};
        QTest::newRow("long description only") << "fast floors" << QStringList{P4};
        QTest::newRow("nothing") << "epoxy" << QStringList{};
        // The fields are kept apart: a text never matches across two of them.
        QTest::newRow("no match across fields") << QString("coat" + QString(QChar(0)) + "brush") << QStringList{};
        // "Floor Mortar" lacks the final s, so this hit can come only from "Fast floors", the very
        // end of the feed's data.
        QTest::newRow("last field of the last product") << "floors" << QStringList{P4};
    }
    void matchingRule()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        SearchManager search;
        search.setProducts(JsonHelper::getJsonArray<Product>(QString::fromUtf8(Feed)));
        QCOMPARE(names(search.SearchWords(text)), expected);

        // The same text against no products at all must give an empty list, whatever the row.
        SearchManager empty;
        empty.setProducts({});
        QVERIFY(empty.SearchWords(text).isEmpty());
    }

    void stripHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Each tag turns into one space next to the space already there, which gives the two
        // spaces on either side of "worn".
        QTest::newRow("tags become spaces, runs stay") << "Trowel grade for <b>worn</b> chutes"
                                                       << "Trowel grade for  worn  chutes";
        QTest::newRow("upper-case tags with attributes") << "<P CLASS='x'>One</P>" << "One";
        QTest::newRow("only &nbsp; is replaced") << "a&nbsp;b&amp;c&NBSP;d" << "a b&amp;c&NBSP;d";
        // The trimming has to come after the replacements: the spaces left by the tags and by
        // &nbsp; are at the ends too.
        QTest::newRow("ends trimmed") << "\n\t<p>x</p>&nbsp;" << "x";
        // A "<" without a closing ">" is not a tag, so the text after it must survive.
        QTest::newRow("a lone bracket stays") << "a < b" << "a < b";
    }
    void stripHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(UISearchResultManager::StripHTML(html), text);
    }

    // Times are seconds after the screen opened; texts are typed at their time,
    // then what the list shows is checked at each time given.
    void searchTiming_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("handedOver");
        QTest::addColumn<QList<Typed>>("typed");
        QTest::addColumn<QList<Shown>>("shown");

        // The search starts at 1.5 and shows as loading. Its wait ends at 1.6, and the first frame
        // at or after that is 26/16 = 1.625. The check at 5 shows that the list stays.
        QTest::newRow("three characters: 1.5 s after the change, then the 0.1 s wait")
            << Feed << QString() << QList<Typed>{{0, "wea"}}
            << QList<Shown>{{1.4375, {}, false}, {1.5, {}, true}, {1.625, {P1, P2}, false}, {5, {P1, P2}, false}};
        // Without the restart, "pla" would be searched at 1.5 and listed by 1.75. The edit at 1.0
        // moves the start to 2.5 and the results to 2.625.
        QTest::newRow("each change restarts the pause")
            << Feed << QString() << QList<Typed>{{0, "pla"}, {1.0, "plat"}}
            << QList<Shown>{{1.75, {}, false}, {2.625, {P1, P3}, false}};
        QTest::newRow("two characters drop a search in its pause")
            << Feed << QString() << QList<Typed>{{0, "wea"}, {1.0, "we"}} << QList<Shown>{{4, {}, false}};
        // The edit and the second check share the time 2.0. The edit goes in first and no frame is
        // stepped between them, so the list must be cleared within SearchText itself.
        QTest::newRow("two characters clear the results shown")
            << Feed << QString() << QList<Typed>{{0, "wea"}, {2.0, "we"}}
            << QList<Shown>{{1.75, {P1, P2}, false}, {2.0, {}, false}, {4, {}, false}};
        // Loading is already on at time 0, and the results are there two frames of 1/16 s later,
        // far sooner than the pause would allow.
        QTest::newRow("a handed-over text without the pause")
            << Feed << "WEAR" << QList<Typed>{} << QList<Shown>{{0, {}, true}, {0.125, {P1, P2}, false}, {3, {P1, P2}, false}};
        QTest::newRow("a handed-over two-character text searches nothing")
            << Feed << "we" << QList<Typed>{} << QList<Shown>{{0, {}, false}, {3, {}, false}};
        // The edit at 0.0625 falls inside the 0.1-second wait, so "wear" must list nothing. The
        // new search starts at 1.5625, its wait ends at 1.6625, and the next frame is 27/16 =
        // 1.6875.
        QTest::newRow("typing cancels the handed-over search in its wait")
            << Feed << "wear" << QList<Typed>{{0.0625, "plat"}}
            << QList<Shown>{{0.25, {}, false}, {1.6875, {P1, P3}, false}, {4, {P1, P3}, false}};
        // "wea" begins its search at 1.5 and is overtaken one frame later. "plat" starts at 1.5625
        // + 1.5 = 3.0625 and is listed at 3.1875, the first frame after 3.1625.
        QTest::newRow("typing cancels a typed search in its wait")
            << Feed << QString() << QList<Typed>{{0, "wea"}, {1.5625, "plat"}}
            << QList<Shown>{{1.75, {}, false}, {3.1875, {P1, P3}, false}, {5, {P1, P3}, false}};
        QTest::newRow("an empty feed gives no results")
            << QByteArray() << "wear" << QList<Typed>{{1.0, "plate"}} << QList<Shown>{{0.5, {}, false}, {3, {}, false}};
    }
    void searchTiming()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QString, handedOver);
        QFETCH(QList<Typed>, typed);
        QFETCH(QList<Shown>, shown);

        ScreenEnv env;
        SearchManager *screen = openSearch(env, feed, handedOver);
        QVERIFY(screen);
        // Taken once the screen is open, so the frames spent on opening it do not count towards
        // the times in the rows.
        const double base = FrameLoop::instance().time();
        QString last = handedOver;
        // Kept across the checks, so each edit is entered once. An edit later than the row's last
        // check would not be entered at all.
        qsizetype next = 0;
        for (const Shown &check : shown) {
            for (; next < typed.size() && typed[next].at <= check.at; ++next) {
                stepTo(base, typed[next].at);
                // What the screen's field does on each edit.
                screen->ChatInput.setText(typed[next].text);
                // Called by hand after setText; it is what starts, restarts or drops the search
                // for the new text.
                screen->SearchText();
                last = typed[next].text;
            }
            stepTo(base, check.at);
            const QByteArray where = QByteArray::number(check.at);
            QVERIFY2(names(screen) == check.names, where + ": " + names(screen).join(", ").toUtf8());
            QVERIFY2(screen->LoadingScreen.isActive() == check.loading, where);
            // The screen's own list must agree with the cards, so that clearing one without the
            // other is noticed.
            QCOMPARE(screen->m_SearchResults.size(), check.names.size());
        }
        QCOMPARE(screen->txtSearchText.text(), last);
        // A handed-over text must be used up when the screen takes it, even if it was too short to
        // search. Left behind, it would be searched again at the next visit.
        QVERIFY(AppManager::find()->m_SearchData.isEmpty());
    }

    void handedOverTextIsSearchedOnceOnly()
    {
        ScreenEnv env;
        SearchManager *screen = openSearch(env, Feed, "plate");
        QVERIFY(screen);
        QVERIFY(stepUntil([&] { return screen->searched(); }, 20, Frame));
        QCOMPARE(names(screen), (QStringList{P1, P3}));
        QCOMPARE(screen->ChatInput.text(), QStringLiteral("plate"));

        // Next time from the navigation bar's entry without a text: an empty screen.
        QVERIFY(env.openScreen("SeriesSelectionScreen"));
        // Opens the scene directly instead of through SearchProducts, so no new text is handed
        // over and anything found here would be left from the first visit.
        Screens::instance().open("SearchProductScene");
        stepFrames(2);
        screen = openController<SearchManager>();
        QVERIFY(screen);
        // 40 frames of 1/16 s are 2.5 seconds, longer than the pause and the wait together, so a
        // stray search would have shown its results by now.
        stepFrames(40, Frame);
        QVERIFY(names(screen).isEmpty());
        QVERIFY(screen->txtSearchText.text().isEmpty());
        QVERIFY(!screen->searched());
    }

    // The words of the search, typed after a hand-over, go to the library
    // of saved documents, which shows them in its field and its hits.
    void searchInsideSavedDocuments()
    {
        ScreenEnv env;
        // Writes a real PDF below the data folder and then registers it with the library. The file
        // must exist before noteSaved, since its text is what the search has to find.
        const auto save = [](const QString &key, const QString &text) {
            tvxdemo::PdfWriter pdf;
            pdf.addParagraph(text);
            const QString path = DataFolder::root() + QLatin1Char('/') + key;
            writeFile(path, pdf.finish());
            Library::instance().noteSaved(path, QStringLiteral("Sheet ") + key, QStringLiteral("us"), QString());
        };
        save("2210/F1/PF/flyer.pdf", "Ceramic coating for pump casings.");
        save("1110/F1/PF/sheet.pdf", "Trowel grade compound for worn plate.");
        save("PAVO/9/report.pdf", "Pump casing rebuilt with a ceramic coating.");
        // The index must be complete before the library is opened, or its hits would depend on how
        // far indexing had got.
        QVERIFY(Library::instance().waitUntilIndexed(20000));

        SearchManager *screen = openSearch(env, Feed, "wear");
        QVERIFY(screen);
        screen->ChatInput.setText(QStringLiteral("ceramic coat"));
        screen->SearchText();
        // The names are part of the condition because "wear" would list two products. Only the
        // typed text gives the second product alone.
        QVERIFY(stepUntil([&] { return screen->searched() && names(screen) == QStringList{P2}; }, 200, Frame));
        QObject *button = Screens::instance().findObject(QStringLiteral("btnSearchSavedDocuments"));
        QVERIFY(button && button->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        stepFrames(2);

        QCOMPARE(Screens::instance().activeScreenName(), QStringLiteral("LibraryScene"));
        auto *library = openController<LibrarySceneManager>();
        QVERIFY(library);
        QCOMPARE(library->ifLibrarySearch.text(), QStringLiteral("ceramic coat"));
        QStringList keys;
        for (const LibraryRow &row : library->model().rows())
            keys.append(row.key);
        // Sorted because the order of the hits is not under test. The sheet about worn plate must
        // be missing, as its text has neither word of the search.
        keys.sort();
        QCOMPARE(keys, (QStringList{"2210/F1/PF/flyer.pdf", "PAVO/9/report.pdf"}));
        QVERIFY(library->model().rows().first().snippet.contains("<b>"));
        Library::shutdown();
    }

    // From the smallest phone to a desktop window, in every language the app
    // is served in: the results sit side by side without overlapping, more
    // columns on wider screens (a few results share the row between them, no
    // wider than a readable column), and nothing but the excerpt of the texts
    // is shortened.
    void resultsHoldAtAnyWidth_data()
    {
        addWidthAndLanguageRows();
    }
    void resultsHoldAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, code);
        ScreenEnv env;
        // The media host points to an address where nothing answers, so the cards depend on the
        // picture files written next.
        Settings::instance().set("ProductMediaHost", TestServer::closedUrl(QString()));
        for (const char *number : {"1110", "2210", "3310", "4410"})
            writeFile(env.dataDir() + "/img/" + number + "/img_0.png", pictureBytes("PNG", Qt::blue, QSize(150, 150)));
        // The size is set before any screen opens, so the whole screen is laid out at the tested
        // width from the start.
        env.layOutAt(QSize(width, 800));
        QVERIFY(openHolder(env));
        QVERIFY(useDemoLanguage(env.dataDir(), code));
        SearchManager *screen = openSearch(env, Feed, "grade");
        QVERIFY(screen);
        QVERIFY(stepUntil([&] { return screen->searched(); }, 40, Frame));
        const auto shown = results(screen);
        // "grade" occurs in the short descriptions of the first two products. Two cards are the
        // least that can overlap.
        QCOMPARE(shown.size(), 2);
        // Pictures still loading could change the layout after it was measured, so all cards must
        // have finished first.
        QVERIFY(stepUntil([&] { return std::none_of(shown.begin(), shown.end(), [](auto *r) { return r->loading(); }); }));
        QQuickItem *root = env.runtime().container();
        // Qt Quick puts off layout work to the polish step; it has to be done before positions are
        // read.
        polishTree(root);

        const QList<QQuickItem *> cards = screen->DataContainer.placedItems();
        // txtTitle is exempt because it holds the excerpt, the one text that may be cut. Faults
        // are gathered instead of failing at the first, so one run reports everything wrong at
        // this width and language.
        QStringList faults = cutTexts(root, {"txtTitle"});
        faults += overlaps(cards);
        faults += overlappingSiblings(root);
        faults += enlargedPictures(root, 1.25);
        for (QQuickItem *card : cards)
            if (sceneRect(card).left() < 0 || sceneRect(card).right() > width || card->width() > themeValue("contentMaxWidth"))
                faults.append(QString("a result %1 px wide at %2").arg(card->width()).arg(sceneRect(card).left()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void resultsShowTextsAndPicturesAndLeadOn()
    {
        ScreenEnv env;
        TestServer site;
        Settings::instance().set("ProductMediaHost", site.url());
        // Green comes from the server and blue from the cache, so a single pixel later tells where
        // a card got its picture.
        const QByteArray fresh = pictureBytes("PNG", Qt::green);
        // Answers by the slug asked for. Product 2210 gets the address of a picture; any other
        // slug gets the word "Null" in place of one.
        site.on("GET", "/wp-json/wp/v2/product_image", TestServer::Handler([&site](const TestServer::Request &r) {
                    const QByteArray slug = r.queryValue("slug");
                    if (slug == "2210")
                        return TestServer::json(QJsonDocument(QJsonArray{QJsonObject{
                                                    {"featured_image_thumbnail", site.url("/media/2210.png")}}})
                                                    .toJson());
                    return TestServer::json(R"([{"featured_image_thumbnail":"Null"}])");
                }));
        TestServer::Reply picture;
        picture.body = fresh;
        picture.contentType = "image/png";
        site.get("/media/2210.png", picture);
        // The product tiles' cache: the same files.
        const QString cached = env.dataDir() + "/img/1110/img_0.png";
        writeFile(cached, pictureBytes("PNG", Qt::blue));

        SearchManager *screen = openSearch(env, Feed, "grade");
        QVERIFY(screen);
        QVERIFY(stepUntil([&] { return screen->searched(); }, 20, Frame));
        const auto shown = results(screen);
        QCOMPARE(names(screen), (QStringList{P1, P2}));
        // Name, short and long description are joined by single spaces after stripping. The double
        // spaces come from the <b> tags, and &amp; stays as stored.
        QCOMPARE(shown[0]->txtTitle.text(),
                 QStringLiteral("Wear Plate Compound Trowel grade for  worn  chutes Rebuilds worn plate&amp;liners"));
        QCOMPARE(shown[1]->txtTitle.text(), QStringLiteral("Ceramic Coat Brush grade Use on  pump  casings. Wear resistant"));
        // The cached picture is decoded off the UI thread too: both may come in either order.
        QVERIFY(stepUntil([&] { return !shown[0]->loading() && !shown[1]->loading(); }));
        QVERIFY(waitForBackgroundWork(5000)); // stored once shown

        // The cached picture with no lookup; the other looked up, shown and stored.
        QCOMPARE(site.count("/wp-json/wp/v2/product_image"), 1);
        QCOMPARE(shown[0]->im_ProdImage.overrideSprite().pixelColor(2, 2), QColor(Qt::blue));
        // The stored file must equal the served bytes exactly, so the picture may not be encoded
        // anew on its way to the cache.
        QCOMPARE(fileBytes(env.dataDir() + "/img/2210/img_0.png"), fresh);
        QCOMPARE(shown[1]->im_ProdImage.overrideSprite().pixelColor(2, 2), QColor(Qt::green));

        // A tap hands the product to the product page.
        QMetaObject::invokeMethod(findNamed(placedItemOf(shown[1]), "btnSearchResult"), "clicked");
        QCOMPARE(AppManager::find()->CurrentProduct.number, QStringLiteral("2210"));

        screen->GoHome();
        stepFrames(2);
        QCOMPARE(Screens::instance().activeScreenName(), QStringLiteral("SeriesSelectionScreen"));
    }
};

// The test class is declared in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestProductSearch)
#include "tst_product_search.moc"
