#include "Controller.h"
#include "FrameLoop.h"
#include "GallerySceneManager.h"
#include "Runtime.h"
#include "Screens.h"
#include "Settings.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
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
// render, offscreen), the grid moved by a finger's step. Next to it, in the
// same run, the same screen drawn without a scroll. The counters give the
// slowest frame and the 99th percentile, the figure that must stay under 16 ms,
// and the number of frames over 16 ms. Frames per benchmark:
// TERVOXA_BENCH_FRAMES, else 4,000. "scroll_over_still" is the median scroll
// frame over the median still redraw.
//
// Drawing is the platform's choice: offscreen it is the software renderer,
// which redraws only what changed (a still frame draws next to nothing); on
// an X display (QT_QPA_PLATFORM=xcb, e.g. under Xvfb) it is OpenGL, which
// redraws the whole window in every frame, still or not.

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

// One frame: the frame loop's work, the events at hand, then the window
// drawn at once, as the app asks for a frame when a picture lands: the
// platform's update timer (5 ms offscreen) would otherwise be most of it.
void frame(QQuickWindow &window, std::atomic<bool> &swapped)
{
    tvx::FrameLoop::instance().runFrame(1.0 / 60);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    swapped = false;
    window.update(); // the frame is drawn, and swapped, even when nothing moved
    QEvent draw(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &draw);
    QElapsedTimer guard;
    guard.start();
    while (!swapped && guard.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool settled(tvx::GallerySceneManager *g)
{
    if (!g || g->loading() || int(g->MyTickets().size()) < kEntries)
        return false;
    const auto &items = g->MyTickets();
    return std::none_of(items.begin(), items.end(), [](auto *i) { return i->loading(); });
}

double g_scrollMedian = 0;

void report(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.back();
    state.counters["p99_ms"] = ms[size_t(double(ms.size() - 1) * 0.99)];
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["frames_over_16ms"] = double(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 16; }));
}

} // namespace

int main(int argc, char **argv)
{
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
    std::atomic<bool> swapped{false}; // set on the render thread where there is one
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { swapped = true; }, Qt::DirectConnection);
    window.show();

    tvx::Screens::instance().open(QStringLiteral("GalleryScene"));
    QElapsedTimer waited;
    waited.start();
    while (!settled(gallery()) && waited.elapsed() < 120000)
        frame(window, swapped);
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
        std::vector<double> ms;
        qreal y = 0;
        for (auto _ : state) {
            const qreal range = grid->property("contentHeight").toReal() - grid->property("height").toReal();
            y = y + 37 > range ? 0 : y + 37;
            const auto start = std::chrono::steady_clock::now();
            grid->setProperty("contentY", y);
            frame(window, swapped);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        report(state, ms);
        g_scrollMedian = state.counters["median_ms"];
    })->Unit(benchmark::kMillisecond)->Iterations(frames);

    benchmark::RegisterBenchmark("BM_GalleryStill/400", [&](benchmark::State &state) {
        std::vector<double> ms;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            frame(window, swapped);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        report(state, ms);
        if (g_scrollMedian > 0)
            state.counters["scroll_over_still"] = g_scrollMedian / state.counters["median_ms"];
    })->Unit(benchmark::kMillisecond)->Iterations(frames);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
