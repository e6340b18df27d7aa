// Resident memory of the process (/proc/self/statm) after one and after
// forty cycles of opening and closing each screen, offline: what a screen
// keeps after it has closed shows as growth. The lines the log keeps in
// memory are counted too: the app keeps none.
#include "FrameLoop.h"
#include "Log.h"
#include "Runtime.h"
#include "Screens.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

// Every screen the app opens by name. New screens: add them here.
const QStringList kScreens{
    QStringLiteral("SeriesSelectionScreen"), QStringLiteral("ProductSelectionScreen"),
    QStringLiteral("ProductScene"),          QStringLiteral("SearchProductScene"),
    QStringLiteral("PAVO_SearchScene"),      QStringLiteral("ProjectsManagement"),
    QStringLiteral("SettingsScene"),         QStringLiteral("ContactScene"),
    QStringLiteral("FindDistributorScene"),  QStringLiteral("GalleryScene"),
    QStringLiteral("TicketsScene"),          QStringLiteral("PAVO_Generator"),
    QStringLiteral("LibraryScene"),
};

double residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

void step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tvx::FrameLoop::instance().runFrame(1.0 / 60);
    }
}

// Opens each screen in turn; opening the next one closes the last.
int cycle(const QStringList &screens)
{
    for (const QString &name : screens) {
        tvx::Screens::instance().open(name);
        step(8);
    }
    tvx::Screens::instance().open(QStringLiteral("ProjectsManagement"));
    step(8);
    return int(screens.size());
}

void BM_ScreenCycles(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        tvx::RuntimeOptions options;
        options.dataDir = dir.path() + QStringLiteral("/data");
        options.prefsFile = dir.path() + QStringLiteral("/prefs.ini");
        options.offline = true;
        options.realTime = false;
        options.configFile = QStringLiteral(TERVOXA_LOOPBACK_CONFIG);
        tvx::Runtime runtime(options);
        runtime.window().show();
        QStringList screens;
        for (const QString &name : kScreens)
            if (!tvx::Screens::instance().qmlUrlOf(name).isEmpty())
                screens.append(name);
        tvx::Screens::instance().open(QStringLiteral("AppStart"));
        step(120); // start-up, offline, ends on the projects screen
        cycle(screens);
        const double first = residentKb();
        const auto logFirst = tvx::Log::captured().size();
        double half = 0;
        for (int i = 1; i < 40; ++i) {
            cycle(screens);
            if (i == 19)
                half = residentKb();
        }
        const double last = residentKb();
        state.counters["screens"] = double(screens.size());
        state.counters["rss_after_1_KB"] = first;
        state.counters["rss_after_40_KB"] = last;
        state.counters["growth_pct"] = 100.0 * (last - first) / first;
        // Over the last twenty cycles alone: what the app keeps per cycle, apart
        // from what the second cycle still fills once (caches, the script heap).
        state.counters["growth_last_20_pct"] = 100.0 * (last - half) / half;
        state.counters["log_lines_after_1"] = double(logFirst);
        state.counters["log_lines_after_40"] = double(tvx::Log::captured().size());
    }
}
BENCHMARK(BM_ScreenCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
