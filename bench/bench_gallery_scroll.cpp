#include "Controller.h"
#include "FrameLoop.h"
#include "GallerySceneManager.h"
#include "Runtime.h"
#include "Screens.h"
#include "Settings.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

// Scrolling a gallery of several hundred thumbnails: one iteration is one
// drawn frame of the real screen (frame tasks, polish, scene-graph sync and
// render), the grid moved by a finger's step, and right after it, untimed in
// the iteration, the same screen drawn once more without a scroll: a change
// of load on the machine then reaches both alike. The counters give the
// slowest frame, the 99th percentile, the median and the number of frames
// over 16 ms, scrolled and ("still_") standing. Frames: TERVOXA_BENCH_FRAMES,
// else 4,000 of each. "scroll_over_still" is the median scroll frame over the
// median still redraw.
//
// Drawing is the platform's choice: offscreen it is the software renderer,
// which redraws only what changed (a still frame draws next to nothing); on
// an X display (QT_QPA_PLATFORM=xcb, e.g. under Xvfb) it is OpenGL, which
// redraws the whole window in every frame, still or not. There the frame is
// mostly the swap (the rasterizer's work and the copy to the display), the
// same still or scrolled; run the X server on the benchmark's cores too.

namespace {

constexpr int kEntries = 400;

QByteArray thumbnail(int i)
{
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
    QPainter p(&img);
    p.setBrush(QColor::fromHsv((i * 71) % 360, 160, 120));
    p.drawEllipse(40 + i % 120, 30, 120, 120);
    p.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 82);
    return out;
}

struct Site
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::vector<std::string> thumbs;

    Site()
    {
        for (int i = 0; i < 16; ++i)
            thumbs.push_back(thumbnail(i).toStdString());
        port = server.bind_to_any_port("127.0.0.1");
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        QJsonArray list;
        for (int i = 0; i < kEntries; ++i) {
            const QString thumb = base + QStringLiteral("/t/%1.jpg").arg(i);
            list.append(QJsonObject{{"id", i},
                                    {"guid", QJsonObject{{"rendered", base + QStringLiteral("/full/%1.jpg").arg(i)}}},
                                    {"media_details", QJsonObject{{"sizes", QJsonObject{{"medium", QJsonObject{{"source_url", thumb}}}}}}}});
        }
        const std::string answer = QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString();
        server.Get("/wp-json/wp/v2/media", [answer](const httplib::Request &, httplib::Response &res) {
            res.set_header("X-WP-TotalPages", "1");
            res.set_content(answer, "application/json");
        });
        server.Get(R"(/t/(\d+)\.jpg)", [this](const httplib::Request &req, httplib::Response &res) {
            res.set_content(thumbs[std::stoul(req.matches[1]) % thumbs.size()], "image/jpeg");
        });
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        tvx::Settings::instance().set(QStringLiteral("GalleryMediaHost"), base);
    }
    ~Site()
    {
        server.stop();
        thread.join();
    }
};

tvx::GallerySceneManager *gallery()
{
    for (QQuickItem *root : tvx::Screens::instance().openScreens())
        for (tvx::Controller *c : tvx::controllersUnder(root))
            if (auto *g = qobject_cast<tvx::GallerySceneManager *>(c))
                return g;
    return nullptr;
}

// One frame: the frame loop's work, then the window drawn (the frame is
// drawn, and swapped, even when nothing moved) and waited for without
// spinning. The frame is asked for through the platform's own update request
// with its idle wait at 0 (see main): the platform's wait (5 ms) would
// otherwise be most of it. A frame sent straight to the window instead still
// left the platform's request armed, and a second frame was drawn in about
// two iterations of five. "frames_drawn" counts swaps per iteration: 1.
std::atomic<int> g_swaps{0};

void frame(QQuickWindow &window)
{
    tvx::FrameLoop::instance().runFrame(1.0 / 60);
    const int before = g_swaps;
    window.update();
    QEventLoop wait;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    if (g_swaps == before)
        wait.exec();
}

bool settled(tvx::GallerySceneManager *g)
{
    if (!g || g->loading() || int(g->MyTickets().size()) < kEntries)
        return false;
    const auto &items = g->MyTickets();
    return std::none_of(items.begin(), items.end(), [](auto *i) { return i->loading(); });
}

void report(benchmark::State &state, std::vector<double> &ms, const std::string &prefix)
{
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "max_ms"] = ms.back();
    state.counters[prefix + "p99_ms"] = ms[size_t(double(ms.size() - 1) * 0.99)];
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "frames_over_16ms"] = double(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 16; }));
}

} // namespace

int main(int argc, char **argv)
{
    // The platform's update request delivered at once (see frame()).
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    tvx::RuntimeOptions options;
    options.dataDir = dir.filePath(QStringLiteral("data"));
    options.prefsFile = dir.filePath(QStringLiteral("prefs.ini"));
    options.realTime = false;
    tvx::Runtime runtime(options);
    Site site;
    QQuickWindow &window = runtime.window();
    // Counted on the render thread where there is one.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] { ++g_swaps; }, Qt::DirectConnection);
    window.show();

    tvx::Screens::instance().open(QStringLiteral("GalleryScene"));
    QElapsedTimer waited;
    waited.start();
    while (!settled(gallery()) && waited.elapsed() < 120000)
        frame(window);
    tvx::GallerySceneManager *g = gallery();
    if (!settled(g)) {
        std::fprintf(stderr, "the gallery did not load\n");
        return 1;
    }
    const QSGRendererInterface::GraphicsApi api = window.rendererInterface()->graphicsApi();
    std::fprintf(stderr, "drawing with %s\n",
                 api == QSGRendererInterface::Software ? "the software renderer"
                 : api == QSGRendererInterface::OpenGL ? "OpenGL"
                                                       : "another graphics API");
    QObject *grid = g->DataContainer.object();
    const int frames = qEnvironmentVariableIsSet("TERVOXA_BENCH_FRAMES") ? qEnvironmentVariableIntValue("TERVOXA_BENCH_FRAMES") : 4000;

    benchmark::RegisterBenchmark("BM_GalleryScroll/400", [&](benchmark::State &state) {
        std::vector<double> scrolled, still;
        const int swaps = g_swaps;
        qreal y = 0;
        const auto timed = [&](std::vector<double> &ms, auto &&work) {
            const auto start = std::chrono::steady_clock::now();
            work();
            frame(window);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        };
        for (auto _ : state) {
            const qreal range = grid->property("contentHeight").toReal() - grid->property("height").toReal();
            y = y + 37 > range ? 0 : y + 37;
            timed(scrolled, [&] { grid->setProperty("contentY", y); });
            state.PauseTiming();
            timed(still, [] {});
            state.ResumeTiming();
        }
        state.counters["frames_drawn"] = double(g_swaps - swaps) / double(scrolled.size() + still.size());
        report(state, scrolled, "");
        report(state, still, "still_");
        state.counters["scroll_over_still"] = state.counters["median_ms"] / state.counters["still_median_ms"];
    })->Unit(benchmark::kMillisecond)->Iterations(frames);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
