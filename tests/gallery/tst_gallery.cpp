#include "Controller.h"
#include "DeviceServices.h"
#include "GalleryItemManager.h"
#include "GallerySceneManager.h"
#include "Log.h"
#include "Lookup.h"
#include "PictureFetch.h"
#include "Screens.h"
#include "Reachability.h"
#include "Settings.h"
#include "SpriteImage.h"
#include "TestEnv.h"
#include "TestServer.h"
#include "ShowVideosHandler.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace tvx;
using namespace tvx::test;

namespace {

// A media entry as the site gives it; `thumb` empty leaves the sizes out.
QJsonObject picture(int id, const QString &url, const QString &thumb)
{
    QJsonObject sizes;
    if (!thumb.isEmpty())
        sizes.insert("medium", QJsonObject{{"source_url", thumb}});
    return QJsonObject{{"id", id}, {"guid", QJsonObject{{"rendered", url}}}, {"media_details", QJsonObject{{"sizes", sizes}}}};
}

QJsonObject titled(QJsonObject entry, const QString &title)
{
    entry.insert("title", QJsonObject{{"rendered", title}});
    return entry;
}

// A video entry, with its featured image when `poster` is given.
QJsonObject video(int id, const QString &url, const QString &poster)
{
    QJsonObject entry{{"id", id}, {"guid", QJsonObject{{"rendered", url}}},
                      {"media_details", QJsonObject{{"sizes", QJsonObject()}}}};
    if (!poster.isEmpty())
        entry.insert("_embedded", QJsonObject{{"wp:featuredmedia", QJsonArray{picture(id + 1, poster + ".full", poster)}}});
    return entry;
}

TestServer::Reply pictureReply(QColor colour, int delayMs = 0)
{
    TestServer::Reply r;
    r.body = pictureBytes("PNG", colour, QSize(60, 40));
    r.contentType = "image/png";
    r.delayMs = delayMs;
    return r;
}

bool shows(const QImage &img, QColor colour)
{
    if (img.isNull())
        return false;
    const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
    return qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24 && qAbs(c.blue() - colour.blue()) < 24;
}

// The gallery media site: its media list in pages of `perPage`, and pictures.
struct GallerySite
{
    TestServer server;
    QList<QJsonObject> entries;
    int perPage = 10;
    int listDelayMs = 0;
    int pagesClaimed = 0; // when set: that many pages announced, and page 1 served for each

    GallerySite()
    {
        Settings::instance().set("GalleryMediaHost", server.url());
        server.on("GET", "/wp-json/wp/v2/media", TestServer::Handler([this](const TestServer::Request &r) {
                      const int asked = r.queryValue("page").isEmpty() ? 1 : r.queryValue("page").toInt();
                      const int page = pagesClaimed ? 1 : asked;
                      const int pages = pagesClaimed ? pagesClaimed : qMax(1, int((entries.size() + perPage - 1) / perPage));
                      QJsonArray list;
                      for (qsizetype i = (page - 1) * perPage; i < qMin(entries.size(), qsizetype(page) * perPage); ++i)
                          list.append(entries[i]);
                      TestServer::Reply reply = TestServer::json(QJsonDocument(list).toJson());
                      reply.headers.append({"X-WP-Total", QByteArray::number(entries.size())});
                      reply.headers.append({"X-WP-TotalPages", QByteArray::number(pages)});
                      reply.delayMs = listDelayMs;
                      return reply;
                  }));
    }
    QString url(const QString &path) const { return server.url(path); }
    QList<TestServer::Request> listRequests() const
    {
        QList<TestServer::Request> out;
        for (const auto &r : server.requests())
            if (r.path == "/wp-json/wp/v2/media")
                out.append(r);
        return out;
    }
    QByteArrayList listQueries() const
    {
        QByteArrayList out;
        for (const auto &r : listRequests())
            out.append(r.query);
        return out;
    }
};

GallerySceneManager *gallery() { return openController<GallerySceneManager>(); }

bool openGallery(ScreenEnv &env)
{
    if (!env.openScreen("FixtureGalleryHolder"))
        return false;
    stepFrames(1);
    return env.openScreen("GalleryScene") && gallery();
}

bool anyLoading(GallerySceneManager *g)
{
    const auto &items = g->MyTickets();
    return g->loading() || std::any_of(items.begin(), items.end(), [](auto *i) { return i->loading(); });
}

// Runs frames in real time for `ms`, so that slow answers arrive meanwhile.
void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    stepUntil([&] { return t.elapsed() >= ms; });
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT
private slots:
    void init() { Log::clearCapture(); }

    // The kind comes from the exact extension of the whole address, and
    // with it the thumbnail's path in the entry.
    void kindsAndThumbnails_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("thumb");
        const int picture_ = int(GalleryItemManager::Kind::Picture), video_ = int(GalleryItemManager::Kind::Video),
                  other = int(GalleryItemManager::Kind::Other);
        const QString t = "http://h/t.jpg";
        QTest::newRow(".jpg") << picture(1, "http://h/up/a.jpg", t) << ".jpg" << picture_ << t;
        QTest::newRow(".png") << picture(1, "http://h/up/a.png", t) << ".png" << picture_ << t;
        QTest::newRow(".jpeg") << picture(1, "http://h/up/a.jpeg", t) << ".jpeg" << picture_ << t;
        QTest::newRow("picture without sizes") << picture(1, "http://h/up/a.jpg", "") << ".jpg" << picture_ << "";
        QTest::newRow(".mp4 with its featured image") << video(1, "http://h/up/v.mp4", t) << ".mp4" << video_ << t;
        QTest::newRow(".mp4 without _embedded") << video(1, "http://h/up/v.mp4", "") << ".mp4" << video_ << "";
        QTest::newRow("upper-case .JPG") << picture(1, "http://h/up/a.JPG", t) << ".JPG" << other << "";
        QTest::newRow("query after .jpg") << picture(1, "http://h/up/a.jpg?ver=2", t) << ".jpg?ver=2" << other << "";
        QTest::newRow("the last dot counts") << picture(1, "http://h/up/a.png.mp4", t) << ".mp4" << video_ << "";
        QTest::newRow("no dot in the last segment") << picture(1, "http://h.example/up.x/a", t) << "" << other << "";
        QTest::newRow(".gif") << picture(1, "http://h/up/a.gif", t) << ".gif" << other << "";
        QTest::newRow("no guid") << QJsonObject{{"id", 3}} << "" << other << "";
    }
    void kindsAndThumbnails()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, extension);
        QFETCH(int, kind);
        QFETCH(QString, thumb);
        GalleryItemManager item;
        item.SetData(readGalleryMedium(entry), nullptr);
        QCOMPARE(item.fileExt, extension);
        QCOMPARE(int(item.kind()), kind);
        QCOMPARE(item.thumbURL, thumb);
    }

    void gridFromTheMediaList()
    {
        ScreenEnv env;
        GallerySite site;
        site.server.get("/t/red.png", pictureReply(Qt::red));
        site.server.get("/t/green.png", pictureReply(Qt::green));
        site.server.get("/full/a.jpg", pictureReply(Qt::blue));
        site.entries = {picture(11, site.url("/full/a.jpg"), site.url("/t/red.png")),
                        video(12, site.url("/v/clip.mp4"), site.url("/t/green.png")),
                        titled(video(14, site.url("/v/bare.mp4"), ""), "Spray <b>run</b> &amp; cure"),
                        titled(picture(15, site.url("/full/b.JPG"), site.url("/t/red.png")), "Tank lining")};
        env.runtime().window().show(); // the grid makes its tiles
        auto opener = std::make_unique<RecordingUrlOpener>();
        RecordingUrlOpener *opened = opener.get();
        DeviceServices::setUrlOpener(std::move(opener));
        site.listDelayMs = 400;
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        // Frames go on while the list is on its way, the indicator showing.
        stepFrames(5);
        QVERIFY(g->loading());
        QVERIFY(Screens::instance().findObject("imGalleryLoading")->property("visible").toBool());
        QVERIFY(stepUntil([&] { return !g->MyTickets().isEmpty(); }));
        QVERIFY(!g->loading());

        // The request as the site is first asked: no paging, only this header.
        const auto list = site.listRequests();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].query, QByteArray("_embed"));
        QCOMPARE(list[0].header("Content-Type"), QByteArray("application/json"));
        QVERIFY(Log::captured().contains("Response Code : 200"));
        // A page is logged by its size, not whole.
        QVERIFY(Log::containsPart("Gallery page: "));
        QVERIFY(!Log::containsPart("media_details"));

        // Built in the order of the answer.
        QCOMPARE(g->MyTickets().size(), 4);
        QCOMPARE(g->MyTickets()[1]->FullURL, site.url("/v/clip.mp4"));
        QVERIFY(Log::captured().contains("FullURL " + site.url("/full/a.jpg")));
        QVERIFY(!g->pnImageViewer.isActive());
        QVERIFY(!g->pnVideoPlayer.isActive());

        // Each thumbnail after its own 0.5 s wait; none for the other kind.
        // An item has done loading once its picture is in: who hears of it
        // finds the picture there and shown.
        QStringList doneWithoutPicture;
        QObject watching;
        for (GalleryItemManager *item : g->MyTickets())
            connect(item, &GalleryItemManager::loadingChanged, &watching, [&doneWithoutPicture, item] {
                if (!item->loading()
                    && (item->tempTex.isNull()
                        || (item->imGalleryItem && item->imGalleryItem->overrideSprite().cacheKey() != item->tempTex.cacheKey())))
                    doneWithoutPicture.append(item->thumbURL);
            });
        QCOMPARE(site.server.count("/t/red.png"), 0);
        QVERIFY(stepUntil([&] { return !anyLoading(g); }));
        QCOMPARE(doneWithoutPicture, QStringList());
        QCOMPARE(site.server.count("/t/red.png"), 1);
        QCOMPARE(site.server.count("/t/green.png"), 1);
        QVERIFY(Log::captured().contains("Loading IMage " + site.url("/t/red.png")));
        QVERIFY(shows(g->MyTickets()[0]->tempTex, Qt::red));
        QVERIFY(shows(g->MyTickets()[1]->tempTex, Qt::green));
        QVERIFY(g->MyTickets()[2]->tempTex.isNull());
        QVERIFY(g->MyTickets()[3]->tempTex.isNull());

        // The tiles without a picture carry their titles, as plain text.
        QStringList captions;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName() == "txtGalleryTitle" && item->isVisible())
                captions.append(item->property("text").toString());
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(qobject_cast<QQuickItem *>(g->DataContainer.object()));
        captions.sort();
        QCOMPARE(captions, (QStringList{"Spray run & cure", "Tank lining"}));
        QCOMPARE(g->MyTickets()[3]->accessibleName(), g->MyTickets()[3]->accessibleName().section(':', 0, 0) + ": Tank lining");

        // Taps: the other kind goes to the device's viewer, a video without a featured image still plays.
        g->MyTickets()[3]->ShowItem();
        QVERIFY(!g->pnImageViewer.isActive() && !g->pnVideoPlayer.isActive());
        QCOMPARE(opened->opened, QStringList{site.url("/full/b.JPG")});
        // The player's video output is made only once a video is shown.
        QVERIFY(!findNamed(g->pnVideoPlayer.object(), "m_videoOutput"));
        g->MyTickets()[2]->ShowItem();
        QVERIFY(g->pnVideoPlayer.isActive());
        QVERIFY(findNamed(g->pnVideoPlayer.object(), "m_videoOutput"));
        ShowVideosHandler *player = ShowVideosHandler::of(g->pnVideoPlayer.object());
        QVERIFY(player);
        QCOMPARE(player->m_Videos, QStringList{site.url("/v/bare.mp4")});
        player->Close(); // the player hands back to the gallery
        QVERIFY(!g->pnVideoPlayer.isActive());
        QVERIFY(Log::captured().contains("GO PORTRAIT "));

        // A picture opens the viewer, which shows its loading indicator until it has come.
        g->MyTickets()[0]->ShowItem();
        QVERIFY(Log::captured().contains("Show Image " + site.url("/full/a.jpg")));
        QVERIFY(g->pnImageViewer.isActive() && g->imImageLoading.isActive());
        QVERIFY(stepUntil([&] { return !g->imImageLoading.isActive(); }));
        QVERIFY(shows(g->imViwer.overrideSprite(), Qt::blue));
        QVERIFY(shows(g->tempTex, Qt::blue));
        QVERIFY(findNamed(g->pnImageViewer.object(), "btnCloseImageViewer"));
        QMetaObject::invokeMethod(findNamed(g->pnImageViewer.object(), "btnCloseImageViewer"), "clicked");
        QVERIFY(!g->pnImageViewer.isActive());
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    // On a phone the tiles show their pictures whole, a 3:2 picture and a
    // wider video poster alike: the marks along both side edges are drawn.
    void tilesShowWholePictures()
    {
        ScreenEnv env;
        env.runtime().window().show(); // a phone's width
        GallerySite site;
        const auto edged = [](QSize size) {
            QImage img = solidImage(Qt::darkGray, size);
            for (int y = 0; y < size.height(); ++y)
                for (int x : {0, 1, 2, 3, size.width() - 4, size.width() - 3, size.width() - 2, size.width() - 1})
                    img.setPixelColor(x, y, Qt::blue);
            TestServer::Reply r;
            QBuffer buffer(&r.body);
            buffer.open(QIODevice::WriteOnly);
            img.save(&buffer, "PNG");
            r.contentType = "image/png";
            return r;
        };
        site.server.get("/t/photo.png", edged(QSize(60, 40)));
        site.server.get("/t/poster.png", edged(QSize(64, 36)));
        site.entries = {picture(11, site.url("/full/a.jpg"), site.url("/t/photo.png")),
                        video(12, site.url("/v/clip.mp4"), site.url("/t/poster.png"))};
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        QVERIFY(stepUntil([&] { return g->MyTickets().size() == 2 && !anyLoading(g); }));
        stepFrames(2);
        const QImage shot = env.runtime().window().grabWindow();
        const qreal dpr = shot.devicePixelRatio();
        for (GalleryItemManager *item : g->MyTickets()) {
            QVERIFY(item->imGalleryItem);
            const QRectF r = item->imGalleryItem->mapRectToScene(
                QRectF(0, 0, item->imGalleryItem->width(), item->imGalleryItem->height()));
            QVERIFY2(r.width() > 150, qPrintable(QString::number(r.width()))); // two columns, not three
            for (const qreal x : {r.left() + 2, r.right() - 3}) {
                const QColor c = shot.pixelColor(int(x * dpr), int(r.center().y() * dpr));
                QVERIFY2(c.blue() > 180 && c.red() < 80, qPrintable(item->FullURL + " at " + QString::number(x) + ": " + c.name()));
            }
        }
    }

    // Whatever goes wrong with the media list, the grid stays empty and the
    // screen leaves its loading state.
    void failedMediaList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("server error") << 500 << QByteArray(R"({"code":"internal"})")
                                      << QStringList{"Request failed, Response Code : 500 \nResponse Message : ",
                                                     R"({"code":"internal"})"};
        QTest::newRow("another success status") << 203 << QByteArray("[]") << QStringList{"Response Code : 203"};
        QTest::newRow("an error document") << 200 << QByteArray(R"({"code":"rest_no_route"})") << QStringList{};
        QTest::newRow("empty array") << 200 << QByteArray("[]") << QStringList{};
        QTest::newRow("an html page") << 200 << QByteArray("<html>busy</html>") << QStringList{};
        QTest::newRow("no answer") << 0 << QByteArray() << QStringList{};
    }
    void failedMediaList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, logged);
        ScreenEnv env;
        TestServer server;
        server.get("/wp-json/wp/v2/media", TestServer::json(body, status));
        Settings::instance().set("GalleryMediaHost", status ? server.url() : TestServer::closedUrl(QString()));
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        QVERIFY(stepUntil([&] { return !g->loading(); }));
        stepFrames(10);
        QVERIFY(g->MyTickets().isEmpty());
        for (const QString &line : logged)
            QVERIFY2(Log::captured().contains(line), qPrintable(line));
        // The empty grid says why, never a blank.
        QVERIFY(g->txtGalleryEmpty.isActive());
        QVERIFY2(g->txtGalleryEmpty.text().startsWith("The gallery cannot be shown"), qPrintable(g->txtGalleryEmpty.text()));
        g->ShowMore(); // no further page is asked for after a failure
        stepFrames(2);
        QVERIFY(!g->loading());
    }

    // Opened offline, the gallery asks nothing and says it is offline; when
    // the network comes back it fills without being opened again.
    void offlineGallerySaysSoAndFillsWhenTheNetworkReturns()
    {
        ScreenEnv env;
        GallerySite site;
        for (int i = 0; i < 3; ++i)
            site.entries.append(picture(i + 1, site.url(QString("/full/p%1.jpg").arg(i)), site.url("/t/red.png")));
        Reachability::setOverride(false);
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        QVERIFY(stepUntil([&] { return g->txtGalleryEmpty.isActive(); }));
        QVERIFY2(g->txtGalleryEmpty.text().startsWith("You are offline"), qPrintable(g->txtGalleryEmpty.text()));
        QVERIFY(site.listRequests().isEmpty());
        QVERIFY(!g->loading());

        Reachability::setOverride(true);
        QVERIFY(stepUntil([&] { return g->MyTickets().size() == 3 && !g->loading(); }));
        QCOMPARE(site.listRequests().size(), 1);
        QVERIFY(!g->txtGalleryEmpty.isActive());
    }

    // Ten entries a page: later pages are asked for as the grid reaches its
    // end, and appended.
    void pagesLoadAtTheEndOfTheGrid()
    {
        ScreenEnv env;
        GallerySite site;
        for (int i = 0; i < 45; ++i)
            site.entries.append(picture(100 + i, site.url(QString("/full/%1.jpg").arg(i)), ""));
        QQuickWindow &window = env.runtime().window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        // Pages are asked for until the grid is filled past its height.
        QVERIFY(stepUntil([&] { return g->MyTickets().size() >= 10 && !g->loading(); }));
        runFor(400); // drawn, so that the grid lays its cells out
        QVERIFY(stepUntil([&] { return !g->loading(); }));
        const int filled = g->pagesLoaded();
        QVERIFY(filled >= 1 && filled < 5);
        QCOMPARE(g->totalPages(), 5);
        QCOMPARE(g->MyTickets().size(), filled * 10);
        QObject *grid = g->DataContainer.object();
        QVERIFY2(!grid->property("atYEnd").toBool(), qPrintable(QString("%1 pages, %2 of %3 px").arg(filled).arg(grid->property("contentHeight").toReal()).arg(grid->property("height").toReal())));

        // Each scroll to the end brings more, until the last page.
        for (int scrolls = 0; scrolls < 10 && g->MyTickets().size() < 45; ++scrolls) {
            g->DataContainer.setVerticalNormalizedPosition(0);
            QVERIFY(stepUntil([&] { return !g->loading(); }));
            runFor(100);
        }
        QByteArrayList expected{"_embed"};
        for (int p = 2; p <= 5; ++p)
            expected.append("_embed&page=" + QByteArray::number(p));
        QCOMPARE(g->MyTickets().size(), 45);
        QCOMPARE(g->MyTickets()[44]->FullURL, site.url("/full/44.jpg"));
        g->DataContainer.setVerticalNormalizedPosition(0);
        stepFrames(10);
        QCOMPARE(site.listQueries(), expected); // nothing past the last page, nothing twice
        QVERIFY(g->loading() == false);
    }

    // A site that answers every page with the first one: the grid keeps its
    // ten items, each once, however often the page comes back.
    void aRepeatedPageAddsNothing()
    {
        ScreenEnv env;
        GallerySite site;
        site.pagesClaimed = 4;
        for (int i = 0; i < 10; ++i)
            site.entries.append(picture(100 + i, site.url(QString("/full/%1.jpg").arg(i)), ""));
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        QVERIFY(stepUntil([&] { return g->pagesLoaded() >= 1 && !g->loading(); }));
        for (int scrolls = 0; scrolls < 6 && g->pagesLoaded() < 4; ++scrolls) {
            g->ShowMore();
            QVERIFY(stepUntil([&] { return !g->loading(); }));
        }
        QCOMPARE(g->pagesLoaded(), 4);
        QCOMPARE(site.listRequests().size(), 4);
        QCOMPARE(g->MyTickets().size(), 10);
        QStringList urls;
        for (const GalleryItemManager *item : g->MyTickets())
            urls.append(item->FullURL);
        urls.removeDuplicates();
        QCOMPARE(urls.size(), 10);
    }

    // Closing the viewer or opening another picture abandons the download
    // under way: a late picture never replaces a newer one. Only web
    // addresses are shown.
    void viewerShowsOnlyTheLatestPicture()
    {
        ScreenEnv env;
        GallerySite site;
        site.server.get("/full/slow.png", pictureReply(Qt::red, 1200));
        site.server.get("/full/fast.png", pictureReply(Qt::blue));
        site.entries = {picture(1, site.url("/full/slow.png"), ""), picture(2, site.url("/full/fast.png"), ""),
                        picture(3, "file:///etc/passwd.png", "")};
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        QVERIFY(stepUntil([&] { return g->MyTickets().size() == 3; }));

        g->MyTickets()[0]->ShowItem();
        QVERIFY(stepUntil([&] { return site.server.count("/full/slow.png") == 1; }));
        g->MyTickets()[1]->ShowItem();
        QVERIFY(stepUntil([&] { return !g->imImageLoading.isActive(); }));
        QVERIFY(shows(g->imViwer.overrideSprite(), Qt::blue));
        runFor(1500); // the slow answer has come meanwhile
        QVERIFY(shows(g->imViwer.overrideSprite(), Qt::blue));

        // Closed while on the way: nothing arrives in the closed viewer.
        g->MyTickets()[0]->ShowItem();
        QVERIFY(stepUntil([&] { return site.server.count("/full/slow.png") == 2; }));
        g->CloseImageViewer();
        runFor(1500);
        QVERIFY(shows(g->imViwer.overrideSprite(), Qt::blue));
        QCOMPARE(picturesDownloading(), 0);

        g->MyTickets()[2]->ShowItem();
        QVERIFY(!g->pnImageViewer.isActive());
        QVERIFY(Log::captured().contains("Not a web address, not shown: file:///etc/passwd.png"));
        g->ShowVideo("javascript:alert(1)//.mp4");
        QVERIFY(!g->pnVideoPlayer.isActive());
    }

    // The grid keeps the rows scrolled out and gives them the rows scrolled
    // in: scrolled to the end and back, far fewer cells show the items than
    // there are items, and every cell shows its own item's picture, no cell
    // claimed by two items.
    void scrolledCellsAreReusedAndShowTheirOwnItems()
    {
        ScreenEnv env;
        env.runtime().window().show();
        GallerySite site;
        site.perPage = 61; // an odd count: the last row has one cell empty
        for (int i = 0; i < 61; ++i) {
            const QByteArray thumb = "/t/" + QByteArray::number(i) + ".png";
            site.server.get(thumb, pictureReply(QColor::fromHsv(i * 5, 255, 220)));
            site.entries.append(picture(200 + i, site.url(QString("/full/%1.png").arg(i)), site.url(QString::fromLatin1(thumb))));
        }
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        QVERIFY(stepUntil([&] { return g->MyTickets().size() == 61 && !anyLoading(g); }));
        stepFrames(2);
        QObject *grid = g->DataContainer.object();
        const auto &items = g->MyTickets();
        QSet<SpriteImage *> cells; // every cell that has shown an item
        bool ownPictures = true;
        const auto check = [&] {
            QSet<SpriteImage *> claimed;
            for (GalleryItemManager *item : items) {
                if (!item->imGalleryItem)
                    continue;
                cells.insert(item->imGalleryItem);
                ownPictures = ownPictures && !claimed.contains(item->imGalleryItem)
                              && item->imGalleryItem->overrideSprite().cacheKey() == item->tempTex.cacheKey();
                claimed.insert(item->imGalleryItem);
            }
        };
        // As a finger moves it, a little each frame (a jump makes every cell anew).
        const auto scrollTo = [&](qreal to) {
            for (qreal y = grid->property("contentY").toReal(); !qFuzzyCompare(y + 1, to + 1);) {
                y = y < to ? std::min(to, y + 40) : std::max(to, y - 40);
                grid->setProperty("contentY", y);
                stepFrames(1);
                check();
            }
        };
        check();
        scrollTo(grid->property("contentHeight").toReal() - grid->property("height").toReal());
        QVERIFY(items[60]->imGalleryItem && items[60]->imGalleryItem->isVisible());
        scrollTo(0);
        QVERIFY(ownPictures);
        QVERIFY2(cells.size() < items.size() / 2, qPrintable(QString("%1 cells for %2 items").arg(cells.size()).arg(items.size())));
        QVERIFY(items[0]->imGalleryItem && items[1]->imGalleryItem);
        QVERIFY(shows(items[0]->imGalleryItem->overrideSprite(), QColor::fromHsv(0, 255, 220)));
        QVERIFY(shows(items[1]->imGalleryItem->overrideSprite(), QColor::fromHsv(5, 255, 220)));
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    // Hundreds of thumbnails are fetched a few at a time, not all at once.
    void thumbnailsDownloadAFewAtATime()
    {
        ScreenEnv env;
        GallerySite site;
        site.perPage = 40;
        std::atomic<int> inFlight{0}, most{0};
        site.server.on("GET", "/t/p.png", TestServer::Handler([&](const TestServer::Request &) {
                           const int now = ++inFlight;
                           int seen = most.load();
                           while (now > seen && !most.compare_exchange_weak(seen, now)) {}
                           std::this_thread::sleep_for(std::chrono::milliseconds(30));
                           --inFlight;
                           return pictureReply(Qt::red);
                       }));
        for (int i = 0; i < 40; ++i)
            site.entries.append(picture(i, site.url(QString("/full/%1.png").arg(i)), site.url("/t/p.png")));
        QVERIFY(openGallery(env));
        GallerySceneManager *g = gallery();
        QVERIFY(stepUntil([&] { return g->MyTickets().size() == 40 && !anyLoading(g); }));
        QCOMPARE(site.server.count("/t/p.png"), 40);
        QVERIFY2(most.load() <= kMaxPictureDownloads && most.load() >= 2, qPrintable(QString::number(most.load())));
        for (auto *item : g->MyTickets())
            QVERIFY(shows(item->tempTex, Qt::red));
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
