// The gallery's first page against the demo services on loopback (their own
// process), in the real app with its real-time frame timer: from the moment
// the gallery screen is asked for until the window has drawn a frame after
// every thumbnail of the media list's first page was set. The gallery keeps
// no pictures: it asks for the list and every thumbnail each time it opens.
// Next to it, in the same iteration, a plain parallel fetch of the same
// addresses with one curl multi handle: the media list, then every
// thumbnail of its first page at once, bodies read whole and decoded on the
// spot.
//
// The screen waits 0.1 s after the list has come before it builds the grid,
// and each thumbnail 0.5 s before its download; those waits are meant, so
// the figure is also given without them ("app_beside_waits_ms", and "ratio",
// that over the plain fetch with decoding). Drawing is the platform's choice,
// as in the scrolling benchmark; offscreen it is the software renderer.
#include "Controller.h"
#include "Endpoints.h"
#include "GalleryAnswer.h"
#include "GalleryItemManager.h"
#include "GallerySceneManager.h"
#include "PictureBench.h"
#include "Runtime.h"
#include "Screens.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

using namespace picturebench;

// The prescribed waits on the way to a thumbnail: the grid's, then the thumbnail's.
constexpr double kGridWaitMs = 100;
constexpr double kThumbnailWaitMs = 500;
constexpr double kWaitsMs = kGridWaitMs + kThumbnailWaitMs;

// The open gallery's controller. Looked for again only when the open screens
// change: the walk over a screen's items would otherwise be made at every
// event of the timed loop, on the UI thread the app needs.
tvx::GallerySceneManager *gallery()
{
    static QList<QPointer<QQuickItem>> roots;
    static QPointer<tvx::GallerySceneManager> found;
    const QList<QQuickItem *> open = tvx::Screens::instance().openScreens();
    if (open.size() == roots.size() && std::equal(open.begin(), open.end(), roots.begin()))
        return found;
    roots = {open.begin(), open.end()};
    found = nullptr;
    for (QQuickItem *root : open)
        for (tvx::Controller *c : tvx::controllersUnder(root))
            if (auto *g = qobject_cast<tvx::GallerySceneManager *>(c))
                found = g;
    return found;
}

// The thumbnail addresses of a media-list answer, in the order of its entries.
QStringList thumbnailsOf(const QByteArray &answer)
{
    QStringList out;
    if (const auto media = tvx::readGalleryPage(QString::fromUtf8(answer)))
        for (const tvx::GalleryMedium &medium : *media)
            if (!medium.thumbUrl.isEmpty())
                out.append(medium.thumbUrl);
    return out;
}

struct PageTiming
{
    bool ok = false;
    double totalMs = 0; // screen asked for -> drawn frame with every first-page thumbnail
    double setMs = 0;   // screen asked for -> the last of them set
    double gridMs = 0;  // screen asked for -> the grid built from the first page
    int thumbnails = 0;
};

// Opens the gallery and times it until every thumbnail of its first page is
// set and a frame drawn after that. A thumbnail that ends without a picture
// fails the timing.
PageTiming timeFirstPage(DrawnFrames &frames)
{
    PageTiming timing;
    const QPointer<tvx::GallerySceneManager> before = gallery();
    frames.disarm();
    QObject watching; // ends the connections below with this call
    QList<tvx::GalleryItemManager *> page; // the first page's items with a thumbnail
    QSet<tvx::GalleryItemManager *> set;
    bool failed = false;
    SteadyClock::time_point gridAt, lastSetAt;
    const auto note = [&](tvx::GalleryItemManager *item) {
        if (item->loading() || set.contains(item))
            return;
        if (item->tempTex.isNull()) {
            failed = true;
            return;
        }
        set.insert(item);
        lastSetAt = SteadyClock::now();
        if (set.size() == page.size())
            frames.arm();
    };
    const auto t0 = SteadyClock::now();
    tvx::Screens::instance().open(QStringLiteral("GalleryScene"));
    const bool ok = runUntil(
        [&] {
            if (failed)
                return true;
            tvx::GallerySceneManager *g = gallery();
            if (page.isEmpty() && g && g != before && !g->MyTickets().isEmpty()) {
                // The first page is appended in one go; later pages come after it.
                gridAt = SteadyClock::now();
                for (tvx::GalleryItemManager *item : g->MyTickets()) {
                    if (!item->hasThumbnail())
                        continue;
                    page.append(item);
                    QObject::connect(item, &tvx::GalleryItemManager::loadingChanged, &watching, [&note, item] { note(item); });
                }
                for (tvx::GalleryItemManager *item : page)
                    note(item);
            }
            return !page.isEmpty() && set.size() == page.size() && frames.drawn();
        },
        20000);
    if (!ok || failed)
        return timing;
    timing.ok = true;
    timing.totalMs = msBetween(t0, frames.at());
    timing.setMs = msBetween(t0, lastSetAt);
    timing.gridMs = msBetween(t0, gridAt);
    timing.thumbnails = int(page.size());
    return timing;
}

DrawnFrames *g_frames = nullptr;
PlainFetch *g_plain = nullptr;

void BM_GalleryFirstPage(benchmark::State &state)
{
    const std::vector<PlainFetch::Target> targets{{tvx::Endpoints::galleryMedia(), QString(), thumbnailsOf}};
    std::vector<double> total, set, grid, afterGrid, plain, decoded, ratios;
    int thumbnails = 0;
    for (auto _ : state) {
        int fetched = 0;
        plain.push_back(g_plain->run(targets, false));
        decoded.push_back(g_plain->run(targets, true, false, &fetched));
        const PageTiming t = timeFirstPage(*g_frames);
        if (!t.ok || std::min(plain.back(), decoded.back()) < 0) {
            state.SkipWithError("a thumbnail did not come");
            return;
        }
        if (t.thumbnails != fetched) {
            state.SkipWithError("the app and the plain fetch fetched different thumbnails");
            return;
        }
        thumbnails = t.thumbnails;
        total.push_back(t.totalMs);
        set.push_back(t.setMs);
        grid.push_back(t.gridMs);
        afterGrid.push_back(t.totalMs - t.gridMs);
        ratios.push_back((t.totalMs - kWaitsMs) / decoded.back());
        state.SetIterationTime(t.totalMs / 1000.0);
    }
    state.counters["app_ms"] = median(total);
    state.counters["app_set_ms"] = median(set);
    state.counters["app_grid_ms"] = median(grid);
    state.counters["app_beside_waits_ms"] = median(total) - kWaitsMs;
    // The two legs less their waits: the screen built, its list fetched and
    // the grid made; then the thumbnails fetched, decoded, set and drawn.
    state.counters["app_list_ms"] = median(grid) - kGridWaitMs;
    state.counters["app_thumbnails_ms"] = median(afterGrid) - kThumbnailWaitMs;
    state.counters["plain_ms"] = median(plain);
    state.counters["plain_decoded_ms"] = median(decoded);
    state.counters["ratio"] = median(ratios);
    state.counters["thumbnails"] = thumbnails;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppUnderTest underTest;
    if (!underTest.start())
        return 1;
    DrawnFrames frames(underTest.window());
    g_frames = &frames;
    PlainFetch plain;
    g_plain = &plain;

    // Start-up as the app does it, then the gallery once (connections open,
    // code paths warm).
    tvx::Screens::instance().open(QStringLiteral("AppStart"));
    if (!runUntil([] { return tvx::Screens::instance().activeScreenName() == QLatin1String("SeriesSelectionScreen"); },
                  60000)) {
        std::fprintf(stderr, "start-up did not end on the series list\n");
        return 1;
    }
    if (!timeFirstPage(frames).ok) {
        std::fprintf(stderr, "the gallery's first page did not come\n");
        return 1;
    }

    benchmark::RegisterBenchmark("BM_GalleryFirstPage", &BM_GalleryFirstPage)
        ->Iterations(25)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
