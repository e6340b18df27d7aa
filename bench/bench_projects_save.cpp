// Saving the projects file after one change, next to a bare write + fsync +
// rename of the same bytes (and next to the same with the folder flushed
// after the rename, as the app's writer does so that a save survives a power
// cut); the goal is at most 1.5 times the bare write. The
// fsync time swings with other disk traffic, so compare the two in one run
// with their repetitions interleaved:
//   bench_projects_save --benchmark_filter='Save|Bare' --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include "DataFolder.h"
#include "JsonHelper.h"
#include "Log.h"
#include "ProjectsFile.h"
#include "Records.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

// 200 projects holding 2,000 items between them, named and placed as the app
// names and places saved documents and case studies.
QList<tvx::Project> projects(const QString &dataDir)
{
    QList<tvx::Project> out;
    for (int p = 0; p < 200; ++p) {
        tvx::Project project;
        project.Name = p == 0 ? QStringLiteral("My Documents") : QStringLiteral("Plant %1 — line \"%2\"").arg(p).arg(p % 7);
        for (int i = 0; i < 10; ++i) {
            const int n = p * 10 + i;
            if (n % 3 == 0)
                project.Items.append({QStringLiteral("Volume - %1, No - %2, Pump casing rebuilt after abrasion").arg(n % 40).arg(n),
                                      QString(), dataDir + QStringLiteral("/PAVO/%1-%2.pdf").arg(n % 40).arg(n), 1});
            else
                project.Items.append({QStringLiteral("%1 Product Specification Sheet").arg(1000 + n), QString(),
                                      dataDir + QStringLiteral("/%1/1/PSS/Tervoxa_%1_PSS_en.pdf").arg(1000 + n), 0});
        }
        out.append(project);
    }
    return out;
}

struct Store
{
    QTemporaryDir dir;
    QList<tvx::Project> list;
    Store()
    {
        tvx::Log::setStderrEnabled(false);
        tvx::DataFolder::setRoot(dir.path());
        list = projects(dir.path());
        tvx::ProjectsFile::write(list);
    }
};

// One change, then the save as the projects screens make it: the whole list
// through the atomic writer, and read back.
void BM_ProjectsSave(benchmark::State &state)
{
    Store store;
    qint64 bytes = 0;
    int k = 0;
    for (auto _ : state) {
        tvx::Project &project = store.list[(k / 2) % store.list.size()];
        if (k++ % 2 == 0)
            project.Items.append({QStringLiteral("1001 Product Flyer"), QString(), store.dir.path() + QStringLiteral("/1001/1/PF/f.pdf"), 0});
        else
            project.Items.removeLast();
        if (!tvx::ProjectsFile::write(store.list))
            state.SkipWithError("write failed");
        bool ok = false;
        store.list = tvx::ProjectsFile::read(&ok);
        if (!ok)
            state.SkipWithError("read back failed");
        bytes += store.list.size();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ProjectsSave)->Unit(benchmark::kMillisecond);

// The parts of a save: the writer alone, sized from the last save as the store
// sizes it, and the read-back of a file holding the bytes last written.
void BM_ProjectsToJson(benchmark::State &state)
{
    Store store;
    const qsizetype last = tvx::JsonHelper::ToJsonUtf8(store.list).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(tvx::JsonHelper::ToJsonUtf8(store.list, last));
}
BENCHMARK(BM_ProjectsToJson)->Unit(benchmark::kMillisecond);

void BM_ProjectsReadBack(benchmark::State &state)
{
    Store store;
    for (auto _ : state)
        benchmark::DoNotOptimize(tvx::ProjectsFile::read());
}
BENCHMARK(BM_ProjectsReadBack)->Unit(benchmark::kMillisecond);

// The floor: the same bytes written beside the file, flushed to disk and
// renamed over it; with `flushFolder`, the folder flushed after the rename as
// well, as the app's writer does so that a save survives a power cut.
void bareWrite(benchmark::State &state, bool flushFolder)
{
    Store store;
    const QByteArray bytes = tvx::JsonHelper::ToJsonUtf8(store.list);
    const QByteArray target = tvx::ProjectsFile::filePath()->toLocal8Bit();
    const QByteArray temp = target + ".tmp";
    const QByteArray folder = target.left(target.lastIndexOf('/'));
    for (auto _ : state) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
        ::close(fd);
        if (::rename(temp.constData(), target.constData()) != 0)
            state.SkipWithError("rename failed");
        if (!flushFolder)
            continue;
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        if (dir < 0 || ::fsync(dir) != 0)
            state.SkipWithError("folder flush failed");
        if (dir >= 0)
            ::close(dir);
    }
    state.counters["bytes"] = double(bytes.size());
}

void BM_BareAtomicWrite(benchmark::State &state) { bareWrite(state, false); }
BENCHMARK(BM_BareAtomicWrite)->Unit(benchmark::kMillisecond);

void BM_BareDurableWrite(benchmark::State &state) { bareWrite(state, true); }
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
