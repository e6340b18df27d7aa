// Catalogue pictures against the demo services on loopback (their own
// process, as scripts/run starts them), in the real app offscreen with its
// real-time frame timer: from the moment a list screen is asked for until the
// window has drawn a frame in which every tile shows its picture, with an
// empty image cache each time. Next to it, in the same iteration, a plain
// parallel fetch of the same addresses with one curl multi handle: every
// lookup started at once, each picture as soon as its lookup answered,
// bodies read whole (and, in a second figure, decoded to full size on the
// spot).
//
// BM_SeriesPictures, BM_ProductPictures and BM_SearchPictures (the results
// of a product search handed over from the series list) each have a twin
// ending in "Cached" that times the same list with every picture already
// cached (the goal for the empty cache is a small multiple of it; the
// empty-cache figure's "ratio_to_cached" is that multiple, from the same
// iteration). BM_ProductPicturesBigFeed and BM_SearchPicturesBigFeed time
// the product list and the search over a feed of about 10,000 products and
// 16 MB made from the demo feed, each beside the same list over the demo feed
// in the same iteration ("ratio_to_demo_feed").
//
// A series tile waits a random 0.01 to 0.1 s before its lookup, and a search
// waits 0.1 s with its loading panel shown before it lists its results;
// those waits are meant, so those figures also come without them: for each
// tile, the time to its picture less its own wait, the slowest tile counted,
// plus the time from the last picture to the drawn frame.
//
// Drawing is software offscreen (the default); with OpenGL on an X display,
// e.g. under Xvfb:
//   QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=rhi QSG_RHI_BACKEND=opengl bench_catalogue_pictures
#include "AppManager.h"
#include "Controller.h"
#include "Endpoints.h"
#include "PictureBench.h"
#include "ProductIconManager.h"
#include "ProductSelectionSceneManager.h"
#include "ProductRecords.h"
#include "SearchManager.h"
#include "Runtime.h"
#include "Screens.h"
#include "SeriesIconManager.h"
#include "SeriesSelectionSceneManager.h"
#include "Settings.h"
#include "SpriteImage.h"
#include "UISearchResultManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

using namespace picturebench;

// The tiles of type T placed on the open list screens.
template <class T>
QList<T *> tilesShown()
{
    QList<T *> out;
    auto collect = [&out](tvx::LayoutParent &container) {
        for (QQuickItem *placed : container.placedItems())
            for (tvx::Controller *c : tvx::controllersUnder(placed))
                if (auto *t = qobject_cast<T *>(c))
                    out.append(t);
    };
    for (QQuickItem *root : tvx::Screens::instance().openScreens())
        for (tvx::Controller *c : tvx::controllersUnder(root)) {
            if (auto *list = qobject_cast<tvx::SeriesSelectionSceneManager *>(c))
                collect(list->DataContainer);
            if (auto *list = qobject_cast<tvx::ProductSelectionSceneManager *>(c))
                collect(list->DataContainer);
            if (auto *list = qobject_cast<tvx::SearchManager *>(c))
                collect(list->DataContainer);
        }
    return out;
}

// The element that shows a tile's picture.
tvx::SpriteImage *pictureOf(tvx::SeriesIconManager *t) { return t->imThumbnail.element(); }
tvx::SpriteImage *pictureOf(tvx::ProductIconManager *t) { return t->imThumbnail.element(); }
tvx::SpriteImage *pictureOf(tvx::UISearchResultManager *t) { return t->im_ProdImage.element(); }

struct ListTiming
{
    bool ok = false;
    double totalMs = 0;       // list asked for -> drawn frame with every picture
    double setMs = 0;         // list asked for -> the last picture set on its tile
    double besideWaitsMs = 0; // totalMs, each tile counted less its own wait
    double setBesideWaitsMs = 0;
    double maxWaitMs = 0;
};

// Opens `screen` and times it until every tile of type T shows its picture in
// a drawn frame (`expectedTiles` of them; any number when negative). `waitOf`
// gives a tile's prescribed wait in seconds.
template <class T, class WaitOf>
ListTiming timeList(const QString &screen, int expectedTiles, DrawnFrames &frames, WaitOf waitOf)
{
    ListTiming timing;
    std::vector<QPointer<T>> before;
    for (T *t : tilesShown<T>())
        before.emplace_back(t);
    auto isOld = [&](T *t) { return std::any_of(before.begin(), before.end(), [t](const QPointer<T> &o) { return o == t; }); };

    frames.disarm();
    QObject watching; // ends the connections below with this call
    std::map<T *, SteadyClock::time_point> shownAt;
    std::vector<T *> fresh;
    auto allShown = [&] {
        return !fresh.empty() && (expectedTiles < 0 || int(fresh.size()) == expectedTiles)
               && shownAt.size() == fresh.size();
    };
    // The moment a picture is set on its tile, from the element's own signal;
    // the frame drawn next is the one that shows them all.
    auto note = [&](T *t) {
        if (shownAt.count(t))
            return;
        shownAt[t] = SteadyClock::now();
        if (allShown())
            frames.arm();
    };
    const auto t0 = SteadyClock::now();
    tvx::Screens::instance().open(screen);
    const bool ok = runUntil(
        [&] {
            // Every tile found: no more walks of the screens, which would
            // take the UI thread's time from the list being timed.
            const bool allFound = expectedTiles >= 0 && int(fresh.size()) == expectedTiles;
            for (T *t : allFound ? QList<T *>() : tilesShown<T>()) {
                if (isOld(t) || std::find(fresh.begin(), fresh.end(), t) != fresh.end())
                    continue;
                fresh.push_back(t);
                tvx::SpriteImage *element = pictureOf(t);
                if (!element)
                    continue;
                QObject::connect(element, &tvx::SpriteImage::pictureChanged, &watching, [&note, t, element] {
                    if (element->hasPicture())
                        note(t);
                });
                if (element->hasPicture())
                    note(t);
            }
            return allShown() && frames.drawn();
        },
        20000);
    if (!ok)
        return timing;
    const auto lastShown =
        std::max_element(shownAt.begin(), shownAt.end(), [](auto &a, auto &b) { return a.second < b.second; })->second;
    const double drawLag = msBetween(lastShown, frames.at());
    timing.ok = true;
    timing.totalMs = msBetween(t0, frames.at());
    timing.setMs = msBetween(t0, lastShown);
    double slowest = 0;
    for (auto &[tile, at] : shownAt) {
        const double wait = 1000.0 * waitOf(tile);
        timing.maxWaitMs = std::max(timing.maxWaitMs, wait);
        slowest = std::max(slowest, msBetween(t0, at) - wait);
    }
    timing.setBesideWaitsMs = slowest;
    timing.besideWaitsMs = slowest + drawLag;
    return timing;
}

struct Bench
{
    QString dataDir;
    DrawnFrames *frames = nullptr;
    PlainFetch plain;
    std::vector<PlainFetch::Target> seriesTargets;
    std::vector<PlainFetch::Target> productTargets;
    tvx::Series productSeries; // the series whose product list is timed
    QString searchText;        // the search whose results are timed
    std::vector<PlainFetch::Target> searchTargets;
    QString demoFeed; // the feed the demo services serve

    void clearPictures() { QDir(dataDir + QStringLiteral("/img")).removeRecursively(); }
};

Bench *g_bench = nullptr;

// What a list needs before it is opened (the search text to hand over).
using Prepare = std::function<void()>;

// One iteration: the plain fetches, the list with an empty image cache, then
// the list again with its pictures cached. Counters are medians (ms): the app
// from the list asked for to the frame drawn with every picture ("app_ms"),
// to the last picture set ("app_set_ms"), and with the pictures cached
// ("app_cached_ms"); the series and search figures are also given less each
// tile's own wait, which "app_cached_ms" and the ratios always are. "ratio"
// is the app over the plain fetch on kept connections; "ratio_to_cached" the
// empty cache over the cached list; "ratio_beyond_cached" counts only what
// the app takes beyond the same list with its pictures cached.
template <class T, class WaitOf>
void timeListAgainstPlain(benchmark::State &state, const QString &screen, const std::vector<PlainFetch::Target> &targets,
                          WaitOf waitOf, const Prepare &prepare = {})
{
    Bench &b = *g_bench;
    std::vector<double> total, set, beside, besideSet, waits, plain, decoded, fresh, cached;
    for (auto _ : state) {
        plain.push_back(b.plain.run(targets, false));
        decoded.push_back(b.plain.run(targets, true));
        fresh.push_back(b.plain.run(targets, false, true));
        b.clearPictures();
        tvx::AppManager::find()->CurrentSeries = b.productSeries;
        if (prepare)
            prepare();
        const ListTiming t = timeList<T>(screen, int(targets.size()), *b.frames, waitOf);
        if (!t.ok || std::min({plain.back(), decoded.back(), fresh.back()}) < 0) {
            state.SkipWithError("a picture did not come");
            return;
        }
        // The same list again with every picture cached: what building and
        // drawing it costs without the network.
        if (prepare)
            prepare();
        const ListTiming c = timeList<T>(screen, int(targets.size()), *b.frames, waitOf);
        if (!c.ok) {
            state.SkipWithError("a cached picture was not shown");
            return;
        }
        cached.push_back(c.besideWaitsMs);
        total.push_back(t.totalMs);
        set.push_back(t.setMs);
        beside.push_back(t.besideWaitsMs);
        besideSet.push_back(t.setBesideWaitsMs);
        waits.push_back(t.maxWaitMs);
        state.SetIterationTime(t.totalMs / 1000.0);
    }
    const double p = median(plain);
    state.counters["app_ms"] = median(total);
    state.counters["app_set_ms"] = median(set);
    state.counters["plain_ms"] = p;
    state.counters["plain_decoded_ms"] = median(decoded);
    state.counters["plain_fresh_ms"] = median(fresh);
    state.counters["ratio"] = median(beside) / p;
    state.counters["ratio_set"] = median(besideSet) / p;
    state.counters["ratio_fresh"] = median(beside) / median(fresh);
    state.counters["app_cached_ms"] = median(cached);
    state.counters["ratio_to_cached"] = median(beside) / median(cached);
    state.counters["ratio_beyond_cached"] = (median(beside) - median(cached)) / p;
    state.counters["tiles"] = double(targets.size());
    if (median(waits) > 0) {
        state.counters["app_beside_waits_ms"] = median(beside);
        state.counters["longest_wait_ms"] = median(waits);
    }
}

// The same list with every picture already in the image cache: no network,
// only building the list, reading and decoding the files and drawing.
template <class T, class WaitOf>
void timeCachedList(benchmark::State &state, const QString &screen, const std::vector<PlainFetch::Target> &targets,
                    WaitOf waitOf, const Prepare &prepare = {})
{
    Bench &b = *g_bench;
    tvx::AppManager::find()->CurrentSeries = b.productSeries;
    auto open = [&] {
        if (prepare)
            prepare();
        return timeList<T>(screen, int(targets.size()), *b.frames, waitOf);
    };
    // Fills the cache once.
    if (!open().ok) {
        state.SkipWithError("a picture did not come");
        return;
    }
    std::vector<double> total, set, beside;
    for (auto _ : state) {
        const ListTiming t = open();
        if (!t.ok) {
            state.SkipWithError("a cached picture was not shown");
            return;
        }
        total.push_back(t.totalMs);
        set.push_back(t.setMs);
        beside.push_back(t.besideWaitsMs);
        state.SetIterationTime(t.besideWaitsMs / 1000.0);
    }
    state.counters["app_ms"] = median(total);
    state.counters["app_set_ms"] = median(set);
    state.counters["app_beside_waits_ms"] = median(beside);
}

double seriesWait(tvx::SeriesIconManager *tile) { return tile->lookupDelay; }
double noWait(tvx::ProductIconManager *) { return 0.0; }
// The search shows its loading panel for this long before it lists anything.
double searchWait(tvx::UISearchResultManager *) { return 0.1; }

const QString kSeries = QStringLiteral("SeriesSelectionScreen");
const QString kProducts = QStringLiteral("ProductSelectionScreen");
const QString kSearch = QStringLiteral("SearchProductScene");

// The search handed over from the series list, as its search field does.
void handOverSearch() { tvx::AppManager::find()->m_SearchData = g_bench->searchText; }

void BM_SeriesPictures(benchmark::State &state)
{
    timeListAgainstPlain<tvx::SeriesIconManager>(state, kSeries, g_bench->seriesTargets, seriesWait);
}
void BM_SeriesPicturesCached(benchmark::State &state)
{
    timeCachedList<tvx::SeriesIconManager>(state, kSeries, g_bench->seriesTargets, seriesWait);
}

void BM_ProductPictures(benchmark::State &state)
{
    timeListAgainstPlain<tvx::ProductIconManager>(state, kProducts, g_bench->productTargets, noWait);
}
void BM_ProductPicturesCached(benchmark::State &state)
{
    timeCachedList<tvx::ProductIconManager>(state, kProducts, g_bench->productTargets, noWait);
}

void BM_SearchPictures(benchmark::State &state)
{
    timeListAgainstPlain<tvx::UISearchResultManager>(state, kSearch, g_bench->searchTargets, searchWait, handOverSearch);
}
void BM_SearchPicturesCached(benchmark::State &state)
{
    timeCachedList<tvx::UISearchResultManager>(state, kSearch, g_bench->searchTargets, searchWait, handOverSearch);
}

// A feed of about 10,000 products and 16 MB made from the demo feed: its
// products first, as served, then copies under other numbers and in series
// of their own, their long descriptions lengthened. The copies do not hold
// `unmatched` (a search word, written there in another letter), so that the
// product list and that search show the same tiles as with the demo feed
// while the search still reads every text of the big one.
QString makeBigFeed(const QString &demoFeed, int products, qsizetype bytes, const QString &unmatched)
{
    const QJsonArray demo = QJsonDocument::fromJson(demoFeed.toUtf8()).array();
    QJsonArray out = demo;
    const qsizetype perCopy = bytes / products;
    const QString masked(unmatched.size(), unmatched.contains(QLatin1Char('q')) ? QLatin1Char('z') : QLatin1Char('q'));
    auto mask = [&](QString text) { return unmatched.isEmpty() ? text : text.replace(unmatched, masked, Qt::CaseInsensitive); };
    for (int k = 0; out.size() < products && !demo.isEmpty(); ++k) {
        QJsonObject p = demo.at(k % demo.size()).toObject();
        p[QStringLiteral("number")] = p.value(QStringLiteral("number")).toString() + QStringLiteral("-c") + QString::number(k);
        p[QStringLiteral("series_id")] = QString::number(90000 + k % 40);
        QString description = p.value(QStringLiteral("long_description")).toString();
        if (description.isEmpty())
            description = QStringLiteral("<p>Long description.</p>");
        const QString unit = description;
        const qsizetype length = std::max<qsizetype>(perCopy - 450, unit.size());
        while (description.size() < length)
            description += unit;
        description.truncate(length);
        p[QStringLiteral("long_description")] = mask(description);
        for (const char *member : {"name", "short_description"})
            p[QLatin1String(member)] = mask(p.value(QLatin1String(member)).toString());
        out.append(p);
    }
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

QStringList numbersOf(const QList<tvx::Product> &products)
{
    QStringList out;
    for (const tvx::Product &p : products)
        out.append(p.number);
    return out;
}

// The feed the screens read from now on: set as when its file is read again,
// its records read on the worker and waited for, outside any timing. Gives
// the records of the feed before, which the caller keeps until the next list
// has been timed: the list that still holds them is closed by that opening,
// and freeing a big feed's records is no part of opening a list.
std::shared_ptr<const tvx::ProductRecords> switchFeed(const QString &feed)
{
    tvx::AppManager *app = tvx::AppManager::find();
    auto before = app->productRecords();
    app->SetProductsData(feed);
    app->productRecords();
    return before;
}

// The big feed, made once, checked to show the timed lists' tiles.
const QString &bigFeed(benchmark::State &state)
{
    static QString big;
    if (!big.isEmpty())
        return big;
    Bench &b = *g_bench;
    const QString candidate = makeBigFeed(b.demoFeed, 10000, 16 * 1000 * 1000, b.searchText);
    const auto demoRecords = tvx::ProductRecords::parse(b.demoFeed);
    const auto bigRecords = tvx::ProductRecords::parse(candidate);
    if (numbersOf(bigRecords->ofSeries(b.productSeries.id)) != numbersOf(demoRecords->ofSeries(b.productSeries.id))
        || numbersOf(bigRecords->search(b.searchText)) != numbersOf(demoRecords->search(b.searchText))) {
        state.SkipWithError("the big feed does not show the demo feed's tiles");
        return big;
    }
    std::fprintf(stderr, "big feed: %.1f MB, %d products\n", double(candidate.toUtf8().size()) / 1e6,
                 int(bigRecords->products().size()));
    big = candidate;
    return big;
}

// The same list over the demo feed and over the big feed, both from an empty
// picture cache, one after the other in every iteration (which goes first
// alternates), so that their ratio comes from the same moments of the
// machine. Counters are medians (ms, each tile less its own wait):
// "demo_feed_ms", "big_feed_ms", and "ratio_to_demo_feed", the median of the
// iterations' big over demo; "ratio_with_waits" the same with the waits
// counted.
template <class T, class WaitOf>
void timeListOverFeeds(benchmark::State &state, const QString &screen, const std::vector<PlainFetch::Target> &targets,
                       WaitOf waitOf, const Prepare &prepare = {})
{
    Bench &b = *g_bench;
    const QString &big = bigFeed(state);
    if (big.isEmpty())
        return;
    auto timeOver = [&](const QString &feed) {
        const auto before = switchFeed(feed);
        b.clearPictures();
        tvx::AppManager::find()->CurrentSeries = b.productSeries;
        if (prepare)
            prepare();
        return timeList<T>(screen, int(targets.size()), *b.frames, waitOf);
    };
    std::vector<double> demoMs, bigMs, ratios, ratiosWithWaits;
    bool bigFirst = false;
    for (auto _ : state) {
        ListTiming demo, over;
        if (bigFirst) {
            over = timeOver(big);
            demo = timeOver(b.demoFeed);
        } else {
            demo = timeOver(b.demoFeed);
            over = timeOver(big);
        }
        bigFirst = !bigFirst;
        if (!demo.ok || !over.ok) {
            state.SkipWithError("a picture did not come");
            break;
        }
        demoMs.push_back(demo.besideWaitsMs);
        bigMs.push_back(over.besideWaitsMs);
        ratios.push_back(over.besideWaitsMs / demo.besideWaitsMs);
        ratiosWithWaits.push_back(over.totalMs / demo.totalMs);
        state.SetIterationTime(over.besideWaitsMs / 1000.0);
    }
    switchFeed(b.demoFeed);
    state.counters["feed_mb"] = double(big.toUtf8().size()) / 1e6;
    state.counters["feed_products"] = double(tvx::ProductRecords::parse(big)->products().size());
    state.counters["tiles"] = double(targets.size());
    state.counters["demo_feed_ms"] = median(demoMs);
    state.counters["big_feed_ms"] = median(bigMs);
    state.counters["ratio_to_demo_feed"] = median(ratios);
    state.counters["ratio_with_waits"] = median(ratiosWithWaits);
}

void BM_ProductPicturesBigFeed(benchmark::State &state)
{
    timeListOverFeeds<tvx::ProductIconManager>(state, kProducts, g_bench->productTargets, noWait);
}

void BM_SearchPicturesBigFeed(benchmark::State &state)
{
    timeListOverFeeds<tvx::UISearchResultManager>(state, kSearch, g_bench->searchTargets, searchWait, handOverSearch);
}

bool allPictures()
{
    const auto tiles = tilesShown<tvx::SeriesIconManager>();
    return !tiles.isEmpty() && std::all_of(tiles.begin(), tiles.end(), [](tvx::SeriesIconManager *t) {
        return t->imThumbnail.element() && t->imThumbnail.element()->hasPicture();
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppUnderTest underTest;
    if (!underTest.start())
        return 1;
    DrawnFrames frames(underTest.window());

    // Start-up as the app does it: it ends on the series list, whose pictures
    // then come once (connections open, code paths warm).
    tvx::Screens::instance().open(QStringLiteral("AppStart"));
    if (!runUntil([] { return tvx::Screens::instance().activeScreenName() == QLatin1String("SeriesSelectionScreen") && allPictures(); },
                  60000)) {
        std::fprintf(stderr, "start-up did not end on the series list with its pictures (on %s, %d tiles)\n",
                     qPrintable(tvx::Screens::instance().activeScreenName()),
                     int(tilesShown<tvx::SeriesIconManager>().size()));
        return 1;
    }

    Bench bench;
    g_bench = &bench;
    bench.dataDir = underTest.options.dataDir;
    bench.demoFeed = tvx::AppManager::find()->ProductsData;
    bench.frames = &frames;
    for (tvx::SeriesIconManager *tile : tilesShown<tvx::SeriesIconManager>()) {
        bench.seriesTargets.push_back({tvx::Endpoints::productImageLookup(
                                           tile->SeriesData.slug, QStringLiteral("&_fields=title,featured_image_medium,id")),
                                       QStringLiteral("featured_image_medium")});
        if (bench.productSeries.slug.isEmpty())
            bench.productSeries = tile->SeriesData;
    }
    // The product list of the first series, opened once to learn its products.
    tvx::AppManager::find()->CurrentSeries = bench.productSeries;
    const ListTiming first = timeList<tvx::ProductIconManager>(
        QStringLiteral("ProductSelectionScreen"), -1, frames, [](tvx::ProductIconManager *) { return 0.0; });
    Q_UNUSED(first);
    for (tvx::ProductIconManager *tile : tilesShown<tvx::ProductIconManager>())
        bench.productTargets.push_back(
            {tvx::Endpoints::productImageLookup(tile->productData.number,
                                                QStringLiteral("&_fields=id,title,featured_image,featured_image_thumbnail")),
             QStringLiteral("featured_image_thumbnail")});
    // The search: a word of the first product's name, the one whose results
    // come nearest in number to the product list's tiles.
    const auto records = tvx::AppManager::find()->productRecords();
    const QList<tvx::ProductIconManager *> productTiles = tilesShown<tvx::ProductIconManager>();
    QList<tvx::Product> found;
    if (!productTiles.isEmpty()) {
        const QStringList words = productTiles.first()->productData.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            if (word.size() < 3)
                continue;
            const QList<tvx::Product> matches = records->search(word);
            const auto distance = [&](qsizetype n) { return std::abs(n - qsizetype(bench.productTargets.size())); };
            if (bench.searchText.isEmpty() || distance(matches.size()) < distance(found.size())) {
                bench.searchText = word;
                found = matches;
            }
        }
    }
    for (const tvx::Product &p : found)
        bench.searchTargets.push_back(
            {tvx::Endpoints::productImageLookup(p.number,
                                                QStringLiteral("&_fields=id,title,featured_image,featured_image_thumbnail")),
             QStringLiteral("featured_image_thumbnail")});
    std::fprintf(stderr, "search timed: \"%s\", %d results\n", qPrintable(bench.searchText), int(found.size()));
    if (bench.seriesTargets.empty() || bench.productTargets.empty() || bench.searchTargets.empty()) {
        std::fprintf(stderr, "no tiles to time\n");
        return 1;
    }

    for (auto [name, fn] : {std::pair{"BM_SeriesPictures", &BM_SeriesPictures},
                            std::pair{"BM_SeriesPicturesCached", &BM_SeriesPicturesCached},
                            std::pair{"BM_ProductPictures", &BM_ProductPictures},
                            std::pair{"BM_ProductPicturesCached", &BM_ProductPicturesCached},
                            std::pair{"BM_SearchPictures", &BM_SearchPictures},
                            std::pair{"BM_SearchPicturesCached", &BM_SearchPicturesCached},
                            std::pair{"BM_ProductPicturesBigFeed", &BM_ProductPicturesBigFeed},
                            std::pair{"BM_SearchPicturesBigFeed", &BM_SearchPicturesBigFeed}})
        benchmark::RegisterBenchmark(name, fn)->Iterations(25)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
