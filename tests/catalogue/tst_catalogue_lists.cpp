/*
 * Runs the series and product lists against a local media server and a data directory of the
 * test's own, and checks what the tiles show, request and store. A test first prepares the cached
 * pictures or the server's replies, then opens the holder, gives AppManager a feed and a series
 * where it needs them, opens the list and steps frames until no tile is loading. Pictures are
 * stored only after they are shown, so tests that compare freshly stored files also wait for the
 * background work. Results are read from the tiles' sprites, the server's recorded requests and
 * the files under img.
 */
#include "AppManager.h"
#include "Background.h"
#include "CatalogueTile.h"
#include "Controller.h"
#include "Http.h"
#include "JsonHelper.h"
#include "LayoutCheck.h"
#include "Log.h"
#include "Lookup.h"
#include "PictureFetch.h"
#include "ProductIconManager.h"
#include "ProductSelectionSceneManager.h"
#include "Runtime.h"
#include "Screens.h"
#include "SeriesIconManager.h"
#include "SeriesSelectionSceneManager.h"
#include "Settings.h"
#include "SpriteImage.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestServer.h"

#include <QBuffer>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QSemaphore>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// Lossy JPEG: near enough to the colour it was made of.
bool shows(const QImage &sprite, QColor colour)
{
    if (sprite.isNull())
        return false;
    // Only the centre pixel is sampled, so the pictures compared have to be of one colour. Each
    // channel may be off by up to 23: a red of 232 passes for 255, 231 does not.
    const QColor c = sprite.pixelColor(sprite.width() / 2, sprite.height() / 2);
    return qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
           && qAbs(c.blue() - colour.blue()) < 24;
}

TestServer::Reply served(const QByteArray &body, const QByteArray &contentType)
{
    TestServer::Reply reply;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

QList<Series> resourceSeries()
{
    // A resource that cannot be opened gives an empty list and no failure, so tests that depend on
    // its contents check the size.
    QFile f(":/Tervoxa/catalogue/series.json");
    return f.open(QIODevice::ReadOnly) ? JsonHelper::getJsonArray<Series>(QString::fromUtf8(f.readAll()))
                                       : QList<Series>();
}

// The key is the slug for a series and the number for a product. The name ends in .png whatever
// the picture's format is.
QString cacheFile(const TempEnv &env, const QString &key) { return env.dataDir() + "/img/" + key + "/img_0.png"; }

template<class T>
bool allLoaded(const QList<T *> &tiles)
{
    // True for an empty list as well, so a wait on it proves something only when the number of
    // tiles is checked too.
    return std::none_of(tiles.begin(), tiles.end(), [](T *t) { return t->loading(); });
}

void tap(QObject *tile, const char *button)
{
    QObject *b = findNamed(placedItemOf(tile), button);
    // In a helper this returns from the helper alone: the test is marked as failed, but its next
    // lines still run.
    QVERIFY2(b, button);
    // Emits the signal directly, so no shown window or mouse position is needed, and the tap works
    // before the tile has had a frame.
    QMetaObject::invokeMethod(b, "clicked");
}

// The product media site: lookups answered by `lookup` for each slug, pictures under /media/.
struct MediaSite
{
    TestServer server;
    std::function<TestServer::Reply(const QByteArray &slug)> lookup = [](const QByteArray &) {
        return TestServer::json("[]");
    };

    MediaSite()
    {
        Settings::instance().set("ProductMediaHost", server.url());
        // `lookup` is read at each request, so a test can replace it after the site is built. It
        // has to be in place before a screen opens and its tiles start to ask.
        server.on("GET", "/wp-json/wp/v2/product_image",
                  TestServer::Handler([this](const TestServer::Request &r) { return lookup(r.queryValue("slug")); }));
    }
    QString mediaUrl(const QByteArray &name) const { return server.url("/media/" + QString::fromUtf8(name)); }
    QList<TestServer::Request> lookups() const
    {
        QList<TestServer::Request> out;
        // Picture downloads under /media/ have other paths and are left out of the count.
        for (const auto &r : server.requests())
            if (r.path == "/wp-json/wp/v2/product_image")
                out.append(r);
        return out;
    }
    QByteArrayList lookedUpSlugs() const
    {
        QByteArrayList out;
        // A slug asked for twice is listed twice, so comparing with a list of one entry also rules
        // out a repeated lookup.
        for (const auto &r : lookups())
            out.append(r.queryValue("slug"));
        return out;
    }
};

// A media lookup answer of one entry.
QByteArray lookupAnswer(const QJsonObject &entry) { return QJsonDocument(QJsonArray{entry}).toJson(); }

bool openHolder(ScreenEnv &env)
{
    if (!env.openScreen("FixtureCatalogueHolder"))
        return false;
    stepFrames(1);
    // Callers use AppManager::find() without a check once this has returned true.
    return AppManager::find() != nullptr;
}

bool openProducts(ScreenEnv &env, const QByteArray &feed, const Series &series)
{
    if (!openHolder(env))
        return false;
    // The list is built as its screen opens, so the feed and the series have to be there
    // beforehand. Tests read the tiles' names straight after this call, without a frame.
    AppManager::find()->ProductsData = QString::fromUtf8(feed);
    AppManager::find()->CurrentSeries = series;
    return env.openScreen("ProductSelectionScreen");
}

QStringList names(const QList<ProductIconManager *> &tiles)
{
    QStringList out;
    for (auto *t : tiles)
        out.append(t->txtProductName.text());
    return out;
}

} // namespace

// Each test makes its ScreenEnv before its MediaSite, so at the end the server goes first and the
// environment after it.
class TestCatalogueLists : public QObject
{
    Q_OBJECT
private slots:
    void cachedSeriesImagesShowAfterTheWaitWithoutARequest()
    {
        ScreenEnv env;
        MediaSite site;
        // The product page asks for documents: nothing answers there.
        Settings::instance().set("ProductApiHost", TestServer::closedUrl(QString()));
        const QList<Series> series = resourceSeries();
        // With a single series the loops from index 1 would check nothing and only the JPEG case
        // would be covered.
        QVERIFY(series.size() >= 2);
        // The first one was delivered as JPEG: still kept under the ".png" name.
        writeFile(cacheFile(env, series[0].slug), pictureBytes("JPG", Qt::red));
        // The other series get blue PNG files against the red of the first, so a tile showing
        // another series' picture is noticed there.
        for (int i = 1; i < series.size(); ++i)
            writeFile(cacheFile(env, series[i].slug), pictureBytes("PNG", Qt::blue));
        QVERIFY(openHolder(env));
        QVERIFY(env.openScreen("SeriesSelectionScreen"));

        auto *manager = openController<SeriesSelectionSceneManager>();
        QVERIFY(manager);
        const QList<SeriesIconManager *> tiles = controllersIn<SeriesIconManager>(manager->DataContainer);
        QCOMPARE(tiles.size(), series.size());
        for (int i = 0; i < series.size(); ++i) {
            QCOMPARE(tiles[i]->txtSeriesName.text(), series[i].name);
            QCOMPARE(tiles[i]->txtSeriesSubtitle.text(), series[i].short_description);
        }
        // The list was built this frame: every tile is still in its wait.
        QVERIFY(tiles[0]->imThumbnail.overrideSprite().isNull());
        // Together with the missing sprite this shows that the cached files are not put up while
        // the list is being built.
        QVERIFY(tiles[0]->loading());

        stepFrames(7); // > 0.1 s: the cached files are read, decoded off the UI thread
        QVERIFY(stepUntil([&] { return allLoaded(tiles); }));
        QVERIFY(shows(tiles[0]->imThumbnail.overrideSprite(), Qt::red));
        for (int i = 1; i < series.size(); ++i)
            QVERIFY(shows(tiles[i]->imThumbnail.overrideSprite(), Qt::blue));
        // Neither a lookup nor a download reached the site, so the pictures can only have come
        // from the cache.
        QVERIFY(site.server.requests().isEmpty());
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    // The series card shows the usual picture shapes whole; the shape of the
    // card's picture area is that of the picture, within 4:3 and 2.4:1.
    void seriesPictureKeepsItsShape_data()
    {
        // 320 x 180 has a ratio of 1.78, which lies inside the limits and is kept. 200 x 200 has
        // 1.0 and is raised to 1.33, and 300 x 100 has 3.0 and is lowered to 2.4.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("shownAspect");
        QTest::newRow("4:3 whole") << QSize(300, 225) << 4.0 / 3;
        QTest::newRow("16:9 whole") << QSize(320, 180) << 16.0 / 9;
        QTest::newRow("square cropped to 4:3") << QSize(200, 200) << 4.0 / 3;
        QTest::newRow("panorama cropped to 2.4:1") << QSize(300, 100) << 2.4;
    }
    void seriesPictureKeepsItsShape()
    {
        QFETCH(QSize, picture);
        QFETCH(double, shownAspect);
        ScreenEnv env;
        MediaSite site;
        // Every series gets the same picture from the cache, so no download is needed and
        // measuring the first tile is enough.
        const QList<Series> series = resourceSeries();
        for (const Series &s : series)
            writeFile(cacheFile(env, s.slug), pictureBytes("PNG", Qt::blue, picture));
        // Shown, so that the layouts are polished as the pictures arrive.
        QQuickWindow &window = env.runtime().window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(openHolder(env));
        QVERIFY(env.openScreen("SeriesSelectionScreen"));
        const auto tiles = controllersIn<SeriesIconManager>(openController<SeriesSelectionSceneManager>()->DataContainer);
        QVERIFY(!tiles.isEmpty());
        QVERIFY(stepUntil([&] { return allLoaded(tiles); }));
        const QQuickItem *shown = tiles[0]->imThumbnail.element();
        // Excludes an area that has not been laid out, whose ratio would mean nothing.
        QVERIFY(shown && shown->width() > 100);
        // The area takes its new shape in a later polish, so the check is retried while events are
        // handled. For 4:3 at 300 px wide, a height of 228 is within the tolerance (1.316) and 229
        // is not (1.310).
        QTRY_VERIFY2(qAbs(shown->width() / shown->height() - shownAspect) < 0.02,
                     qPrintable(QString("%1 x %2").arg(shown->width()).arg(shown->height())));
    }

    // From the smallest phone to a desktop window, in every language the app
    // is served in: the cards sit side by side inside the window without
    // overlapping, no text on them is cut, and wider screens take more
    // columns rather than blowing the pictures up (a phone's layout draws the
    // site's 300 px series picture 1.23 times as large; no width does worse).
    void listsHoldAtAnyWidth_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("code");
        // Two screens at four widths make eight rows for each language.
        for (const char *screen : {"SeriesSelectionScreen", "ProductSelectionScreen"})
            for (int width : {320, 360, 1024, 1280})
                for (const QString &code : demoLanguages())
                    QTest::addRow("%s, %d px, %s", screen, width, qPrintable(code)) << QString(screen) << width << code;
    }
    void listsHoldAtAnyWidth()
    {
        QFETCH(QString, screen);
        QFETCH(int, width);
        QFETCH(QString, code);
        ScreenEnv env;
        MediaSite site;
        Settings::instance().set("ProductApiHost", TestServer::closedUrl(QString()));
        const QList<Series> series = resourceSeries();
        QVERIFY(!series.isEmpty());
        // With the pictures in the cache no tile depends on the site, and they have the 300 px
        // width that the enlargement limit is about.
        for (const Series &s : series)
            writeFile(cacheFile(env, s.slug), pictureBytes("JPG", Qt::blue, QSize(300, 225)));
        QJsonArray feed;
        const QStringList names{"Metal Rebuild Paste", "High-Temperature Metal Repair Paste for Hot Surfaces",
                                "Rapid Metal Putty", "Stainless Repair Paste", "Aluminium Repair Paste"};
        // Gives the products 1110 to 1114, all in the first series. The second name is much longer
        // than the others, so cards with short and long texts stand side by side.
        for (int i = 0; i < names.size(); ++i) {
            const QString number = QString::number(1110 + i);
            feed.append(QJsonObject{{"number", number}, {"name", "Tervoxa " + number + ' ' + names[i]},
                                    {"series_id", QString::number(series[0].id)}});
            writeFile(cacheFile(env, number), pictureBytes("JPG", Qt::green, QSize(150, 150)));
        }
        // The size is set before the screens are built, so that their columns are worked out for
        // this width.
        env.layOutAt(QSize(width, 800));
        QVERIFY(openHolder(env));
        QVERIFY(useDemoLanguage(env.dataDir(), code));
        AppManager::find()->ProductsData = QString::fromUtf8(QJsonDocument(feed).toJson());
        AppManager::find()->CurrentSeries = series[0];
        QVERIFY(env.openScreen(screen));

        QList<QQuickItem *> cards;
        QList<CatalogueTile *> tiles;
        // Only one of the two lists is open, and the controller that is found tells which. The
        // tiles are kept by their common base, as only loading() is asked of them.
        if (auto *list = openController<SeriesSelectionSceneManager>()) {
            cards = list->DataContainer.placedItems();
            for (auto *t : controllersIn<SeriesIconManager>(cards))
                tiles.append(t);
        } else if (auto *products = openController<ProductSelectionSceneManager>()) {
            cards = products->DataContainer.placedItems();
            for (auto *t : controllersIn<ProductIconManager>(cards))
                tiles.append(t);
        }
        // The checks below find no fault in an empty list, so the number of cards has to be right
        // first.
        QCOMPARE(cards.size(), screen == "SeriesSelectionScreen" ? series.size() : names.size());
        QVERIFY(stepUntil([&] { return allLoaded(tiles); }));
        QQuickItem *root = env.runtime().container();
        polishTree(root);

        // Faults of each kind are collected before the one assertion, so a failing row reports
        // them together.
        QStringList faults = overlaps(cards);
        for (QQuickItem *card : std::as_const(cards))
            if (sceneRect(card).left() < 0 || sceneRect(card).right() > width)
                faults.append("a card runs out of the window");
        faults += cutTexts(root);
        // The limit sits just above the 1.23 named at the top of this test, at which a 300 px
        // picture is drawn 369 px wide.
        faults += enlargedPictures(root, 1.25);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    void seriesImageLookup_data()
    {
        QTest::addColumn<QByteArray>("answer"); // "%IMG%" stands for the series' picture address
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serving"); // how the picture is served
        QTest::addColumn<bool>("cached");
        // The rows fall into two groups. From "Null" to "answer is error" the lookup is at fault
        // while the picture could be had; from "picture 404" on the lookup is good and the picture
        // or its storing fails.
        const QByteArray good = R"([{"id":7,"title":{"rendered":"T"},"featured_image_medium":"%IMG%"}])";
        QTest::newRow("JPEG picture") << good << 200 << "jpeg" << true;
        QTest::newRow("Null") << QByteArray(R"([{"featured_image_medium":"Null"}])") << 200 << "jpeg" << false;
        QTest::newRow("member missing") << QByteArray(R"([{"id":7}])") << 200 << "jpeg" << false;
        QTest::newRow("member empty") << QByteArray(R"([{"featured_image_medium":""}])") << 200 << "jpeg" << false;
        QTest::newRow("empty list") << QByteArray("[]") << 200 << "jpeg" << false;
        QTest::newRow("empty answer") << QByteArray() << 200 << "jpeg" << false;
        QTest::newRow("lookup fails") << QByteArray("down") << 500 << "jpeg" << false;
        QTest::newRow("answer is error") << QByteArray("error") << 200 << "jpeg" << false;
        QTest::newRow("picture 404") << good << 200 << "404" << false;
        QTest::newRow("download dropped") << good << 200 << "drop" << false;
        QTest::newRow("not a picture") << good << 200 << "html" << false;
        // Decodes in part, but is no whole picture: not kept, so fetched again next time.
        QTest::newRow("truncated jpeg") << good << 200 << "truncated" << false;
        // Shown, then stored on a worker: a picture that cannot be stored is
        // still shown, and the failure told.
        QTest::newRow("cache unwritable") << good << 200 << "unwritable" << false;
    }
    void seriesImageLookup()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, serving);
        QFETCH(bool, cached);
        ScreenEnv env;
        MediaSite site;
        const QList<Series> series = resourceSeries();
        const QByteArray jpeg = pictureBytes("JPG", Qt::green);
        // The answer is copied for each request because replace() changes its array in place, and
        // the captured one has to keep its "%IMG%" for the next series. Each series gets an
        // address made of its own slug, so a mixed-up picture would be a wrong request.
        site.lookup = [&site, answer, status](const QByteArray &slug) {
            QByteArray body = answer;
            return TestServer::json(body.replace("%IMG%", site.mediaUrl(slug + ".jpg").toUtf8()), status);
        };
        for (const Series &s : series) {
            TestServer::Reply reply;
            reply.contentType = "image/jpeg";
            reply.body = jpeg;
            // Each kind of serving spoils one thing and leaves the rest of the reply as it is,
            // except "html", which replaces it whole. For "truncated" the last two bytes go, the
            // JPEG end marker, so nearly all of the picture is still there to decode.
            if (serving == "404")
                reply.status = 404;
            else if (serving == "drop")
                reply.dropMidBody = true;
            else if (serving == "html")
                reply = served("<html>busy</html>", "text/html");
            else if (serving == "truncated")
                reply.body = pictureBytes("JPG", Qt::green, QSize(400, 300)).chopped(2);
            site.server.get("/media/" + s.slug.toUtf8() + ".jpg", reply);
        }
        // Beneath a plain file no directory can be made, so storing fails whatever rights the user
        // running the test has.
        if (serving == "unwritable")
            writeFile(env.dataDir() + "/img", "a file where the image cache should be");
        QVERIFY(openHolder(env));
        QVERIFY(env.openScreen("SeriesSelectionScreen"));
        const auto tiles = controllersIn<SeriesIconManager>(openController<SeriesSelectionSceneManager>()->DataContainer);
        QCOMPARE(tiles.size(), series.size());
        // A tile stops loading after a failure too, so this wait serves the rows without a picture
        // as well.
        QVERIFY(stepUntil([&] { return allLoaded(tiles); }));
        QVERIFY(waitForBackgroundWork(5000)); // the pictures are stored once shown
        stepFrames(2);
        // Compared both ways: the message has to appear in the unwritable row and must not appear
        // in the others.
        QCOMPARE(Log::containsPart("Cannot write file " + env.dataDir() + "/img/"), serving == "unwritable");

        const auto lookups = site.lookups();
        // One lookup for each series in every row, so a failed lookup or picture is not tried
        // again here.
        QCOMPARE(lookups.size(), series.size());
        const QByteArray slug = series.first().slug.toUtf8();
        // The tiles' requests can arrive in any order, so the first series is looked for by its
        // slug and not taken from the front.
        const auto first = std::find_if(lookups.begin(), lookups.end(), [&](const auto &r) { return r.queryValue("slug") == slug; });
        QVERIFY(first != lookups.end());
        QCOMPARE(first->query, "slug=" + slug + "&_fields=title,featured_image_medium,id");
        QStringList expected;
        for (int i = 0; i < series.size(); ++i) {
            // There are three outcomes: shown and stored, shown but not stored (the unwritable
            // row), and no sprite at all. The truncated JPEG belongs to the last: it is neither
            // stored nor shown.
            QCOMPARE(tiles[i]->imThumbnail.overrideSprite().isNull(), !cached && serving != "unwritable");
            if (cached) {
                QVERIFY(shows(tiles[i]->imThumbnail.overrideSprite(), Qt::green));
                QCOMPARE(fileBytes(cacheFile(env, series[i].slug)), jpeg); // the bytes as downloaded
                expected.append(series[i].slug + "/img_0.png");
            }
        }
        // The slugs were added in series order, and the comparison with the files found goes entry
        // by entry.
        expected.sort();
        // Nothing beside the pictures: no half-written or temporary files.
        QCOMPARE(filesUnder(env.dataDir() + "/img"), expected);
    }

    void productListShowsTheSeriesProductsInFeedOrder_data()
    {
        QTest::addColumn<int>("seriesId");
        QTest::addColumn<QStringList>("products");
        QTest::newRow("series 1") << 1 << QStringList{"A", "C"};
        QTest::newRow("series 2") << 2 << QStringList{"B"};
        QTest::newRow("no products") << 9 << QStringList{};
        // Ids that are no decimal number name no series, not even series 0.
        QTest::newRow("series 0") << 0 << QStringList{};
    }
    void productListShowsTheSeriesProductsInFeedOrder()
    {
        QFETCH(int, seriesId);
        QFETCH(QStringList, products);
        ScreenEnv env;
        MediaSite site;
        // A, B and C alternate between two series, so a list that ignored the series or changed
        // the order would show. QString::toInt() gives 0 for texts like "one", "" or "1a", so a
        // reader that passed over the failed conversion would put such products into series 0.
        const QByteArray feed = R"([{"number":"101","name":"A","series_id":"1"},)"
                                R"({"number":"201","name":"B","series_id":"2"},)"
                                R"({"number":"102","name":"C","series_id":"1"},)"
                                R"({"number":"901","name":"D","series_id":"one"},)"
                                R"({"number":"902","name":"E","series_id":""},)"
                                R"({"number":"903","name":"F","series_id":"1.0"},)"
                                R"({"number":"904","name":"G","series_id":"1a"}])";
        QVERIFY(openProducts(env, feed, Series{seriesId, "s", "Series title", "Series subtitle"}));
        auto *manager = openController<ProductSelectionSceneManager>();
        QVERIFY(manager);
        QCOMPARE(manager->txtSeriesName.text(), QStringLiteral("Series title"));
        QCOMPARE(manager->txtSeriesSubtitle.text(), QStringLiteral("Series subtitle"));
        QCOMPARE(names(controllersIn<ProductIconManager>(manager->DataContainer)), products);
        auto *emptyNote = qobject_cast<QQuickItem *>(Screens::instance().findObject("lblNoRecordsFound"));
        QVERIFY(emptyNote);
        // The note has to be hidden when there are products as well as shown when there are none.
        QCOMPARE(emptyNote->isVisible(), products.isEmpty());
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    void everyListSharesTheFeedRecordsReadOnce()
    {
        ScreenEnv env;
        MediaSite site;
        QVERIFY(openHolder(env));
        AppManager *app = AppManager::find();
        app->CurrentSeries = Series{1, "s", "S", ""};
        // Opens the screen anew on each call and returns the controller of that opening, or null
        // if it failed.
        auto openList = [&env] {
            return env.openScreen("ProductSelectionScreen") ? openController<ProductSelectionSceneManager>() : nullptr;
        };
        app->SetProductsData(QStringLiteral(R"([{"number":"101","name":"Alpha","series_id":"1"},)"
                                            R"({"number":"201","name":"Beta","series_id":"2"}])"));
        // Kept for comparing identity: later calls have to return this same object until the feed
        // is set again.
        const auto records = app->productRecords();
        QCOMPARE(records->products().size(), 2);
        auto *list = openList();
        QVERIFY(list);
        QCOMPARE(names(controllersIn<ProductIconManager>(list->DataContainer)), QStringList{"Alpha"});
        // The list holds the records already read, not a copy of its own.
        QCOMPARE(app->productRecords(), records);
        // Equal addresses mean that both lists share one block of memory. constData() is needed
        // for this, since a non-const access to a shared QList would make a copy and change the
        // address.
        QCOMPARE(list->products.constData(), records->products().constData());

        // The feed read again (a refresh, a language change) is what the next list shows.
        app->SetProductsData(QStringLiteral(R"([{"number":"301","name":"Gamma","series_id":"1"}])"));
        // Setting the feed has to give a new records object; the old one is not refilled.
        QVERIFY(app->productRecords() != records);
        list = openList();
        QVERIFY(list);
        QCOMPARE(names(controllersIn<ProductIconManager>(list->DataContainer)), QStringList{"Gamma"});

        // So is a text given without the reader, and an unreadable one lists nothing.
        app->ProductsData = QStringLiteral(R"([{"number":"401","name":"Delta","series_id":"1"}])");
        list = openList();
        QVERIFY(list);
        QCOMPARE(names(controllersIn<ProductIconManager>(list->DataContainer)), QStringList{"Delta"});
        app->SetProductsData(QStringLiteral("[{\"number\":"));
        // Even for broken JSON there is a records object to ask. The list opened next is empty and
        // does not fall back on the product shown before.
        QVERIFY(!app->productRecords()->readable());
        list = openList();
        QVERIFY(list);
        QVERIFY(controllersIn<ProductIconManager>(list->DataContainer).isEmpty());
    }

    void productThumbnailFromCacheOrLookup()
    {
        ScreenEnv env;
        MediaSite site;
        const QByteArray thumb = pictureBytes("JPG", Qt::green);
        // The cached picture is blue, the full picture red and the thumbnail green, so the
        // sprite's colour tells which source was used.
        writeFile(cacheFile(env, "101"), pictureBytes("PNG", Qt::blue));
        site.lookup = [&site](const QByteArray &slug) {
            return TestServer::json(lookupAnswer({{"id", 5},
                                                  {"featured_image", site.mediaUrl(slug + "-full.png")},
                                                  {"featured_image_thumbnail", site.mediaUrl(slug + "-thumb.jpg")}}));
        };
        // The full picture is served as well, so a tile that chose it would succeed and be caught
        // by its colour and the request count.
        site.server.get("/media/102-full.png", served(pictureBytes("PNG", Qt::red), "image/png"));
        site.server.get("/media/102-thumb.jpg", served(thumb, "image/jpeg"));
        const QByteArray feed = R"([{"number":"101","name":"Cached","series_id":"4"},)"
                                R"({"number":"102","name":"Fresh","series_id":"4"}])";
        QVERIFY(openProducts(env, feed, Series{4, "s", "S", ""}));
        const auto tiles = controllersIn<ProductIconManager>(openController<ProductSelectionSceneManager>()->DataContainer);
        QCOMPARE(tiles.size(), 2);
        // The cached one shows with no wait and no request, once decoded off the UI thread.
        QVERIFY(stepUntil([&] { return !tiles[0]->loading(); }));
        QVERIFY(shows(tiles[0]->imThumbnail.overrideSprite(), Qt::blue));

        QVERIFY(stepUntil([&] { return allLoaded(tiles); }));
        QVERIFY(waitForBackgroundWork(5000)); // stored once shown
        // Product 101 came from the cache and must not appear here; product 102 was asked for
        // exactly once.
        QCOMPARE(site.lookedUpSlugs(), QByteArrayList{"102"});
        QCOMPARE(site.lookups().first().query, QByteArray("slug=102&_fields=id,title,featured_image,featured_image_thumbnail"));
        QCOMPARE(site.server.count("/media/102-full.png"), 0);
        // The file keeps the downloaded JPEG bytes unchanged, though its name ends in .png.
        QCOMPARE(fileBytes(cacheFile(env, "102")), thumb);
        QVERIFY(shows(tiles[1]->imThumbnail.overrideSprite(), Qt::green));
    }

    // A tile's lookup, download and decoding follow each other as the
    // answers come, not frame by frame nor when the UI thread is free:
    // pictures whose bytes are in are all shown by the next frame.
    void picturesLandWithoutWaitingForFrames()
    {
        // The site answers no lookup before the list's frames are over, so
        // that no picture can come during them; once opened, the gate stays open.
        QSemaphore answers;
        // Declared after the semaphore, like the site, so that a handler still waiting at the gate
        // does not outlive it.
        ScreenEnv env;
        MediaSite site;
        site.lookup = [&site, &answers](const QByteArray &slug) {
            // Each handler takes the permit and gives it back, so the single release() further
            // down lets all of them through in turn. The limit of 20 s keeps the server from
            // waiting forever if the test fails before opening the gate.
            if (answers.tryAcquire(1, 20000))
                answers.release();
            return TestServer::json(lookupAnswer({{"featured_image_thumbnail", site.mediaUrl(slug + ".png")}}));
        };
        const QStringList numbers{"101", "102", "103"};
        QJsonArray feed;
        for (const QString &n : numbers) {
            feed.append(QJsonObject{{"number", n}, {"name", n}, {"series_id", "4"}});
            site.server.get("/media/" + n.toUtf8() + ".png", served(pictureBytes("PNG", Qt::green), "image/png"));
        }
        QVERIFY(openProducts(env, QJsonDocument(feed).toJson(), Series{4, "s", "S", ""}));
        const auto tiles = controllersIn<ProductIconManager>(openController<ProductSelectionSceneManager>()->DataContainer);
        QCOMPARE(tiles.size(), numbers.size());
        // Frames only until the tiles have sent their lookups.
        QVERIFY(stepUntil([&] { return Http::inFlight() == numbers.size(); }));
        // All three lookups are under way and none is answered yet, so everything that follows
        // happens without a frame.
        answers.release();
        // From here on the UI thread is busy, as while it builds or draws a
        // screen: no frame, no event handled. The answers alone lead to the
        // pictures and their decoding.
        QElapsedTimer busy;
        busy.start();
        // Three lookups and three pictures make six requests. The two other counts have to be zero
        // too, as a request is recorded before its answer has come back.
        const auto allIn = [&] {
            return site.server.requests().size() == 2 * numbers.size() && picturesDownloading() == 0
                   && Http::inFlight() == 0;
        };
        // A plain sleep and not QTest::qWait(), which would handle events and so give the UI
        // thread the free time that this test denies it.
        while (!allIn() && busy.elapsed() < 10000)
            QThread::msleep(2);
        // Asked again because the loop also ends when its ten seconds are over.
        QVERIFY(allIn());
        QVERIFY(waitForBackgroundWork(5000));
        // The decoding is done, but a tile takes its picture only in a frame, and none has run
        // yet.
        for (auto *tile : tiles)
            QVERIFY(tile->loading());
        // Exactly one frame: a second would hide a picture that arrives a frame late.
        stepFrames(1);
        for (auto *tile : tiles)
            QVERIFY(shows(tile->imThumbnail.overrideSprite(), Qt::green));
        QVERIFY(allLoaded(tiles));
    }

    // A cached copy that fails to read is not deleted for it: the picture is
    // fetched again, and only a whole download replaces the copy.
    void brokenCachedPictureIsFetchedAgainNotDeleted_data()
    {
        QTest::addColumn<int>("lookupStatus");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("the site answers") << 200 << true;
        QTest::newRow("the site fails") << 500 << false;
    }
    void brokenCachedPictureIsFetchedAgainNotDeleted()
    {
        QFETCH(int, lookupStatus);
        QFETCH(bool, replaced);
        ScreenEnv env;
        MediaSite site;
        // Without its last two bytes the blue JPEG may still decode in part, which makes it a
        // harder case than a file that is no picture at all.
        const QByteArray broken = pictureBytes("JPG", Qt::blue, QSize(400, 300)).chopped(2);
        const QByteArray fresh = pictureBytes("JPG", Qt::green);
        writeFile(cacheFile(env, "101"), broken);
        // The body is the same good answer for both statuses, so in the failing row only the
        // status can keep the tile from using it.
        site.lookup = [&site, lookupStatus](const QByteArray &slug) {
            return TestServer::json(lookupAnswer({{"featured_image_thumbnail", site.mediaUrl(slug + ".jpg")}}), lookupStatus);
        };
        site.server.get("/media/101.jpg", served(fresh, "image/jpeg"));
        QVERIFY(openProducts(env, R"([{"number":"101","name":"P","series_id":"4"}])", Series{4, "s", "S", ""}));
        const auto tiles = controllersIn<ProductIconManager>(openController<ProductSelectionSceneManager>()->DataContainer);
        QCOMPARE(tiles.size(), 1);
        // The lookup is awaited as well as the end of loading, so the wait cannot end before the
        // tile has given up on the cached copy and asked the site.
        QVERIFY(stepUntil([&] { return site.lookedUpSlugs().size() == 1 && allLoaded(tiles); }));
        QVERIFY(waitForBackgroundWork(5000));
        stepFrames(2);
        // In the failing row this says only that the new picture is not shown, not what the tile
        // shows instead.
        QCOMPARE(shows(tiles[0]->imThumbnail.overrideSprite(), Qt::green), replaced);
        // The bytes are compared, not just the file's presence: after a failed lookup the broken
        // copy has to be there untouched.
        QCOMPARE(fileBytes(cacheFile(env, "101")), replaced ? fresh : broken);
    }

    void tilesLeadThroughTheCatalogue()
    {
        ScreenEnv env;
        MediaSite site;
        const QList<Series> series = resourceSeries();
        QVERIFY(series.size() >= 2);
        // "Other" belongs to series 0 and "Mine" to the second series, so the product list shows
        // whether the tapped series was the one used.
        const QByteArray feed = QJsonDocument(QJsonArray{
            QJsonObject{{"number", "301"}, {"name", "Other"}, {"series_id", "0"}},
            QJsonObject{{"number", "302"}, {"name", "Mine"}, {"series_id", QString::number(series[1].id)},
                        {"short_description", "sd"}}}).toJson();
        QVERIFY(openHolder(env));
        AppManager *app = AppManager::find();
        app->ProductsData = QString::fromUtf8(feed);
        QVERIFY(env.openScreen("SeriesSelectionScreen"));
        auto seriesTiles = controllersIn<SeriesIconManager>(openController<SeriesSelectionSceneManager>()->DataContainer);
        stepFrames(1); // the tiles start
        tap(seriesTiles[1], "btnSeries");
        stepFrames(2);
        QCOMPARE(Screens::instance().activeScreenName(), QStringLiteral("ProductSelectionScreen"));
        // The id and the slug are compared apart, since the tap has to hand over the whole series
        // and not only what the list filters by.
        QCOMPARE(app->CurrentSeries.id, series[1].id);
        QCOMPARE(app->CurrentSeries.slug, series[1].slug);
        // A QPointer turns null when its object is destroyed. The check after the product page has
        // opened relies on that to tell a list that was kept from one that was built again.
        QPointer<ProductSelectionSceneManager> products = openController<ProductSelectionSceneManager>();
        QCOMPARE(products->txtSeriesName.text(), series[1].name);
        const auto productTiles = controllersIn<ProductIconManager>(products->DataContainer);
        QCOMPARE(names(productTiles), QStringList{"Mine"});

        // A tap before the tiles have started still records the product.
        tap(productTiles[0], "btnProduct");
        // Read before any frame is stepped: the product is recorded in the tap itself, and the
        // page that opens in the following frames can use it.
        QCOMPARE(app->CurrentProduct.number, QStringLiteral("302"));
        QCOMPARE(app->CurrentProduct.short_description, QStringLiteral("sd"));
        stepFrames(2);
        QCOMPARE(Screens::instance().activeScreenName(), QStringLiteral("ProductScene"));
        // The list is still open beneath the page, so going back only has to uncover it.
        QCOMPARE(Screens::instance().openScreenNames().first(), QStringLiteral("ProductSelectionScreen"));
        QVERIFY(products); // not rebuilt

        // The page's back control uncovers the list, whose own leads to the series.
        for (const char *screen : {"ProductSelectionScreen", "SeriesSelectionScreen"}) {
            // Looked up again on each pass, because the button of the screen just left is not the
            // one to press next.
            QObject *back = Screens::instance().findObject("btnBack");
            QVERIFY(back);
            QMetaObject::invokeMethod(back, "clicked");
            stepFrames(2);
            QCOMPARE(Screens::instance().activeScreenName(), QString::fromLatin1(screen));
        }

        auto *seriesScreen = openController<SeriesSelectionSceneManager>();
        seriesScreen->imp_ProductSearch.setText("wear plate");
        seriesScreen->SearchProducts();
        // The text reaches AppManager as typed, with the space between its two words.
        QCOMPARE(app->m_SearchData, QStringLiteral("wear plate"));
    }

    void leavingTheListEndsItsDownloads()
    {
        ScreenEnv env;
        MediaSite site;
        site.lookup = [&site](const QByteArray &slug) {
            TestServer::Reply reply = TestServer::json(lookupAnswer({{"featured_image_medium", site.mediaUrl(slug + ".png")}}));
            // The delay keeps the answers back until the list has been left. Without it they could
            // arrive while the tiles are still there to act on them.
            reply.delayMs = 300;
            return reply;
        };
        QVERIFY(openHolder(env));
        QVERIFY(env.openScreen("SeriesSelectionScreen"));
        const int tiles = int(resourceSeries().size());
        // All lookups have to be at the site before the screen changes; otherwise a tile that
        // never asked would pass as one that was stopped.
        QVERIFY(stepUntil([&] { return site.lookups().size() == tiles; }));
        QVERIFY(env.openScreen("ProductSelectionScreen"));
        QTest::qWait(500); // the answers arrive with no tile left to take them
        stepFrames(10);
        // The count still equals that of the lookups, although each answer named a picture.
        QCOMPARE(site.server.requests().size(), tiles); // no picture was asked for
        QVERIFY(filesUnder(env.dataDir() + "/img").isEmpty());
    }

    void hostileKeysWriteNothingOutsideTheImageCache()
    {
        ScreenEnv env;
        MediaSite site;
        // Every key gets a good answer and a picture that exists, so a file that is missing later
        // was held back because of its key and not by a failed download.
        site.lookup = [&site](const QByteArray &) {
            return TestServer::json(lookupAnswer({{"featured_image_thumbnail", site.mediaUrl("p.png")},
                                                  {"featured_image_medium", site.mediaUrl("p.png")}}));
        };
        site.server.get("/media/p.png", served(pictureBytes("PNG", Qt::red), "image/png"));
        // The keys are a path upwards, a subdirectory, the bare parent directory, its
        // percent-encoded form, a backslash and an empty text. "ok1" is added below as the
        // ordinary key that has to work.
        const QStringList hostile{"../x", "a/b", "..", "%2e%2e", "a\\b", ""};
        QJsonArray feed;
        for (const QString &number : hostile + QStringList{"ok1"})
            feed.append(QJsonObject{{"number", number}, {"name", "n"}, {"series_id", "1"}});
        QVERIFY(openProducts(env, QJsonDocument(feed).toJson(), Series{1, "s", "S", ""}));
        const auto tiles = controllersIn<ProductIconManager>(openController<ProductSelectionSceneManager>()->DataContainer);
        QCOMPARE(tiles.size(), hostile.size() + 1);
        // The file is awaited too, since a picture is stored only after its tile has stopped
        // loading.
        QVERIFY(stepUntil([&] { return allLoaded(tiles) && QFileInfo::exists(cacheFile(env, "ok1")); }));

        // The same for series slugs.
        Screens::instance().open("SeriesSelectionScreen");
        stepFrames(2);
        auto *seriesManager = openController<SeriesSelectionSceneManager>();
        QList<SeriesIconManager *> seriesTiles;
        for (const QString &slug : hostile) {
            // The series list comes from a resource with slugs of its own, so tiles for these keys
            // are placed by hand from the list's own template.
            auto *tile = seriesManager->TervoxaSeriesIconTemplate.place<SeriesIconManager>(seriesManager->DataContainer);
            tile->SetData(Series{99, slug, "hostile", ""});
            seriesTiles.append(tile);
        }
        QVERIFY(stepUntil([&] { return allLoaded(seriesTiles) && allLoaded(controllersIn<SeriesIconManager>(seriesManager->DataContainer)); }));
        QVERIFY(waitForBackgroundWork(5000)); // the pictures are stored once shown

        // The keys are turned down before the network is reached: none of them was sent to the
        // site as a slug.
        for (const QString &key : hostile)
            QVERIFY2(!site.lookedUpSlugs().contains(key.toUtf8()), qPrintable(key));
        QVERIFY(Log::contains("Refused unsafe file name: \"../x\""));
        QStringList expected{"data/img/ok1/img_0.png"};
        // The ordinary series tiles on the same screen download their pictures as well, so their
        // files belong to the expected set.
        for (const Series &s : resourceSeries())
            expected.append("data/img/" + s.slug + "/img_0.png");
        expected.sort();
        // Lists everything from the environment's root and not just the image cache, so that a
        // file written one or more levels up, as "../x" would have it, is seen.
        QStringList written = filesUnder(env.path(""));
        // These two files have nothing to do with pictures. removeAll() does not mind if one is
        // absent, so they are allowed but not required.
        written.removeAll("prefs.ini");
        written.removeAll("data/Projects/projects.txt");
        QCOMPARE(written, expected);
    }
};

QTEST_MAIN(TestCatalogueLists)
#include "tst_catalogue_lists.moc"
