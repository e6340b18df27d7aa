// Peak memory of reading a large projects file, as a multiple of the file's
// size: the highest resident size the read reaches beyond the one before it.
//   bench_projects_read --benchmark_filter=ProjectsRead
// Peak resident size never falls within a process, so each size runs in a
// process of its own: run one filter per process for a second figure.
#include "DataFolder.h"
#include "Log.h"
#include "ProjectsFile.h"
#include "Records.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `count` projects of about 385 bytes each, one saved document apiece, in the
// compact form the app writes.
QByteArray projectsFile(int count)
{
    QByteArray out = "{\"array\":[";
    for (int p = 0; p < count; ++p) {
        if (p > 0)
            out += ',';
        out += "{\"Name\":\"Plant " + QByteArray::number(p) + " line\",\"Description\":\"Pumps and casings of the "
               "second hall, rebuilt after abrasion\",\"ImageURL\":\"\",\"Items\":[{\"Name\":\"" + QByteArray::number(1000 + p % 9000)
               + " Product Specification Sheet\",\"Language\":\"en\",\"URL\":\"/data/user/0/com.tervoxa.app/files/"
               + QByteArray::number(1000 + p % 9000) + "/1/PSS/Tervoxa_" + QByteArray::number(1000 + p % 9000)
               + "_PSS_en.pdf\",\"Type\":0}]}";
    }
    return out + "]}";
}

void BM_ProjectsRead(benchmark::State &state)
{
    QTemporaryDir dir;
    tvx::Log::setStderrEnabled(false);
    tvx::Settings::instance().set(QStringLiteral("MaxProjectsFileBytes"), QString::number(1ll << 30));
    tvx::DataFolder::setRoot(dir.path());
    const QByteArray bytes = projectsFile(int(state.range(0)));
    {
        QFile f(*tvx::ProjectsFile::filePath());
        tvx::DataFolder::ensureFolder(dir.path() + QStringLiteral("/Projects"));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    const long before = peakKb();
    qsizetype projects = 0;
    for (auto _ : state) {
        bool ok = false;
        projects = tvx::ProjectsFile::read(&ok).size();
        if (!ok)
            state.SkipWithError("read failed");
    }
    state.counters["projects"] = double(projects);
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_over_file"] = double(peakKb() - before) * 1024.0 / double(bytes.size());
}
BENCHMARK(BM_ProjectsRead)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
