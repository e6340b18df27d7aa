// The saved-documents library over 200 generated PDFs of 10 pages of
// technical text:
// - BM_LibraryIndex (the library reading every document into a new index on
//   its thread) beside BM_BareTextExtraction (QPdfDocument alone on the same
//   files); goal: at most 1.5 times.
// - BM_LibrarySearch (prefix queries of one to three words, snippets and all)
//   beside BM_BareFtsMatch (a bare MATCH of the same words on the same
//   database); goals: median at most 2 ms, p95 at most 8 ms, at most 2 times.
// - BM_LibraryScreenOpen (the library screen until its first rows are laid
//   out) beside BM_ProjectsScreenOpen; goal: at most 1.3 times.
// Each of the three also runs its counterpart right after each of its own
// iterations and reports the ratio of the two (x_bare, x_projects), so that
// a change of the machine's load between the two benchmarks does not show as
// a ratio. Compare in one run:
//   bench_library --benchmark_repetitions=3
#include "DataFolder.h"
#include "FrameLoop.h"
#include "Library.h"
#include "LibraryIndex.h"
#include "LibraryQuery.h"
#include "Log.h"
#include "PdfWriter.h"
#include "ProjectsFile.h"
#include "Records.h"
#include "Runtime.h"
#include "Screens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

constexpr int kDocuments = 200;
constexpr int kPages = 10;

// Technical words of data sheets, most frequent first; drawn with Zipf's law
// between function words, so that a word is on some pages and not on all.
const QStringList kContent = QStringLiteral(
    "coating surface product application resistance temperature substrate epoxy ceramic composite "
    "abrasion corrosion primer layer thickness cure hardener mixing ratio pot life viscosity adhesion "
    "steel concrete chemical immersion erosion repair pump impeller casing valve pipe tank lining "
    "rebuild cavitation solvent volume weight brush spray trowel inspection holiday test strength "
    "tensile flexural compressive hardness elongation density shelf storage safety ventilation gloves "
    "goggles respirator blasting profile roughness cleanliness degreasing moisture humidity dew point "
    "overcoat interval recoat film wet dry micron coverage consumption kit base activator pigment "
    "filler aggregate silicon carbide alumina bead reinforcement fabric mesh tape primer-sealer "
    "sulphuric hydrochloric nitric caustic soda seawater brine crude oil gasoline diesel ammonia "
    "chlorine hypochlorite acetone xylene toluene methanol ethanol glycol slurry sand gravel ash "
    "shaft sleeve bearing housing seal flange elbow tee reducer nozzle chute hopper cyclone screen "
    "conveyor roller pulley drum belt scrubber clarifier digester evaporator condenser heat exchanger "
    "tube sheet water box cooling tower boiler feed condensate turbine propeller rudder hull deck "
    "ballast bilge wear plate liner bucket excavator crusher mill grinder classifier thickener "
    "certificate approval standard method procedure datasheet tolerance revision edition "
    "operator applicator supervisor contractor inspector engineer owner plant site shutdown outage "
    "downtime lifetime warranty guarantee performance efficiency energy saving loss gain cost "
    "resistência abrasão temperatura revestimento résistance température revêtement Beständigkeit "
    "Temperatur Beschichtung resistencia desgaste recubrimiento температура покрытие износ 修复 涂层 耐磨")
                                      .split(QLatin1Char(' '));
const QStringList kFunction = QStringLiteral(
    "the of and to in for with is a be at by on as or from after before under over per each all "
    "not no into onto within between than then when where which that this these must should may can")
                                       .split(QLatin1Char(' '));

// Sentences of those words in a fixed order (fixed seed): the same files every run.
QByteArray document(std::mt19937 &random, int n)
{
    std::vector<double> weights;
    for (qsizetype i = 0; i < kContent.size(); ++i)
        weights.push_back(1.0 / double(i + 1));
    std::discrete_distribution<qsizetype> content(weights.begin(), weights.end());
    std::uniform_int_distribution<qsizetype> function(0, kFunction.size() - 1);
    std::uniform_int_distribution<int> length(8, 18);
    tvxdemo::PdfWriter pdf;
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            pdf.newPage();
        pdf.addLine(QStringLiteral("Product %1 - section %2").arg(1000 + n).arg(page + 1), tvxdemo::PdfWriter::Heading);
        for (int paragraph = 0; paragraph < 5; ++paragraph) {
            QStringList text;
            for (int sentence = 0; sentence < 4; ++sentence) {
                QStringList words;
                for (int w = length(random); w > 0; --w)
                    words.append(w % 2 ? kContent.at(content(random)) : kFunction.at(function(random)));
                words.first()[0] = words.first()[0].toUpper();
                text.append(words.join(QLatin1Char(' ')) + QLatin1Char('.'));
            }
            pdf.addParagraph(text.join(QLatin1Char(' ')));
        }
    }
    return pdf.finish();
}

// The data folder of every benchmark: the documents where the app saves them.
struct Documents
{
    QTemporaryDir dir;
    QStringList paths;
    Documents()
    {
        tvx::Log::setStderrEnabled(false);
        tvx::DataFolder::setRoot(dir.path() + QStringLiteral("/data"));
        std::mt19937 random(21);
        for (int n = 0; n < kDocuments; ++n) {
            const QString path = tvx::DataFolder::root()
                                 + QStringLiteral("/%1/%2/%3/Tervoxa_%1.pdf")
                                       .arg(1000 + n / 2)
                                       .arg(n % 2 + 1)
                                       .arg(n % 3 == 0 ? QStringLiteral("PSS") : QStringLiteral("PF"));
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(document(random, n)) <= 0)
                qFatal("cannot write %s", qPrintable(path));
            paths.append(path);
        }
        // The projects screen's list: 20 projects holding the documents.
        QList<tvx::Project> projects;
        for (int p = 0; p < 20; ++p) {
            tvx::Project project;
            project.Name = QStringLiteral("Plant %1").arg(p + 1);
            for (int i = 0; i < 10; ++i)
                project.Items.append({QStringLiteral("%1 Product Flyer").arg(1000 + p * 5 + i / 2), QString(),
                                      paths.at(p * 10 + i), 0});
            projects.append(project);
        }
        tvx::ProjectsFile::write(projects);
    }
    QString index() const { return tvx::DataFolder::root() + QStringLiteral("/Library/index.sqlite"); }
};

Documents &documents()
{
    static Documents d;
    return d;
}

// CPU time of every thread of the process: the indexer works on its own.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void dropIndex()
{
    tvx::Library::shutdown();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(documents().index() + QLatin1String(suffix));
}

template <class F>
double msOf(F &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// QPdfDocument alone over every document: the text the index is made of.
void extractAll()
{
    qsizetype characters = 0;
    for (const QString &path : documents().paths) {
        QPdfDocument doc;
        doc.load(path);
        for (int page = 0; page < doc.pageCount(); ++page)
            characters += doc.getAllText(page).text().size();
    }
    benchmark::DoNotOptimize(characters);
}

// The library as the app fills it: from an empty index, every document read
// on the indexer's thread. The load of a shared machine comes and goes over
// seconds, so each indexing is followed by a bare extraction of the same
// files (outside the timed part): `x_bare` compares each pair.
void BM_LibraryIndex(benchmark::State &state)
{
    documents();
    double cpu = 0, indexing = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropIndex();
        const double before = processCpuMs();
        state.ResumeTiming();
        indexing += msOf([&] {
            if (!tvx::Library::instance().waitUntilIndexed(600000))
                state.SkipWithError("indexing did not end");
        });
        state.PauseTiming();
        cpu += processCpuMs() - before;
        bare += msOf(extractAll);
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["bare_ms"] = bare / double(state.iterations());
    state.counters["x_bare"] = indexing / bare;
    state.counters["index_MB"] = double(QFileInfo(documents().index()).size()) / 1e6;
    state.counters["documents"] = kDocuments;
}
BENCHMARK(BM_LibraryIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_BareTextExtraction(benchmark::State &state)
{
    documents();
    const double before = processCpuMs();
    for (auto _ : state)
        extractAll();
    state.counters["cpu_ms"] = (processCpuMs() - before) / double(state.iterations());
}
BENCHMARK(BM_BareTextExtraction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One to three words, the last one cut short as while typing.
const QStringList kQueries{"abras",          "epoxy prim",     "sulphuric resist", "ceramic coat pump",
                           "resistencia",    "corros",         "tensile strength", "cavitation imp",
                           "immersion chlo", "temperatura",    "spray layer thick", "hardness",
                           "shaft sleeve",   "покрыт",         "涂层",              "heat exchanger tube"};

void ensureIndex()
{
    documents();
    if (!tvx::Library::instance().waitUntilIndexed(600000))
        qFatal("indexing did not end");
}

// The same words as a bare MATCH on the same file, through a connection of
// its own made as the library makes its own: every matching page, no
// ranking, snippets or grouping.
class BareMatch
{
public:
    BareMatch()
    {
        if (!m_index.open(documents().index(), false))
            return;
        m_query = std::make_unique<QSqlQuery>(m_index.database());
        m_query->setForwardOnly(true);
        m_query->prepare(QStringLiteral("SELECT key, page FROM pages WHERE pages MATCH ?"));
    }
    bool isOpen() const { return m_query != nullptr; }
    qsizetype rows(const QString &typed)
    {
        m_query->addBindValue(tvx::LibraryQuery::matchExpression(typed));
        m_query->exec();
        qsizetype rows = 0;
        while (m_query->next())
            ++rows;
        return rows;
    }

private:
    tvx::LibraryIndex m_index;
    std::unique_ptr<QSqlQuery> m_query;
};

struct Times
{
    std::vector<double> ms;
    double total = 0;
    void add(double t)
    {
        ms.push_back(t);
        total += t;
    }
    double at(double share)
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * share))];
    }
};

template <class F>
void timeQueries(benchmark::State &state, F &&query)
{
    Times times;
    qsizetype i = 0;
    for (auto _ : state) {
        const QString &typed = kQueries.at(i++ % kQueries.size());
        times.add(msOf([&] { query(typed); }));
    }
    state.counters["median_ms"] = times.at(0.5);
    state.counters["p95_ms"] = times.at(0.95);
}

// The hits of each query, snippets of the first screenful and all. Each
// query is followed by the bare MATCH of the same words (outside the timed
// part): `x_bare` compares the two in the same seconds.
void BM_LibrarySearch(benchmark::State &state)
{
    ensureIndex();
    BareMatch bare;
    if (!bare.isOpen()) {
        state.SkipWithError("no index");
        return;
    }
    // As on the library screen, which lists the documents when it opens.
    benchmark::DoNotOptimize(tvx::Library::instance().entries().size());
    Times library, plain;
    qsizetype hits = 0, rows = 0, i = 0;
    for (auto _ : state) {
        const QString &typed = kQueries.at(i++ % kQueries.size());
        library.add(msOf([&] { hits += tvx::Library::instance().search(typed).size(); }));
        state.PauseTiming();
        plain.add(msOf([&] { rows += bare.rows(typed); }));
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(rows);
    state.counters["median_ms"] = library.at(0.5);
    state.counters["p95_ms"] = library.at(0.95);
    state.counters["bare_median_ms"] = plain.at(0.5);
    state.counters["x_bare"] = library.total / plain.total;
}
BENCHMARK(BM_LibrarySearch)->Unit(benchmark::kMicrosecond)->Iterations(480);

void BM_BareFtsMatch(benchmark::State &state)
{
    ensureIndex();
    BareMatch bare;
    if (!bare.isOpen()) {
        state.SkipWithError("no index");
        return;
    }
    qsizetype rows = 0;
    timeQueries(state, [&](const QString &typed) { rows += bare.rows(typed); });
    benchmark::DoNotOptimize(rows);
}
BENCHMARK(BM_BareFtsMatch)->Unit(benchmark::kMicrosecond)->Iterations(480);

void step()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tvx::FrameLoop::instance().runFrame(1.0 / 60);
}

struct Screen
{
    QString name;
    const char *list;
    bool (*shown)(QObject *);
};

const Screen kLibraryScreen{QStringLiteral("LibraryScene"), "lvLibrary",
                            [](QObject *list) { return list->property("count").toInt() > 0; }};
// The projects screen over the 20 projects.
const Screen kProjectsScreen{QStringLiteral("ProjectsManagement"), "ProjectsDataContainer", [](QObject *container) {
                                 auto *item = qobject_cast<QQuickItem *>(container);
                                 return item && !item->childItems().isEmpty();
                             }};

// The app over the documents, offline, its frames run by hand.
struct App
{
    tvx::Runtime runtime;
    static tvx::RuntimeOptions options()
    {
        ensureIndex();
        tvx::RuntimeOptions options;
        options.dataDir = tvx::DataFolder::root();
        options.prefsFile = documents().dir.path() + QStringLiteral("/prefs.ini");
        options.offline = true;
        options.realTime = false;
        return options;
    }
    App() : runtime(options()) { runtime.window().show(); }

    // Another screen first, unmeasured.
    static void leave()
    {
        tvx::Screens::instance().open(QStringLiteral("ContactScene"));
        for (int i = 0; i < 4; ++i)
            step();
    }
    // From the open request until the screen shows its first rows.
    static bool open(const Screen &screen)
    {
        tvx::Screens::instance().open(screen.name);
        QObject *rows = nullptr;
        for (int frame = 0; frame < 600; ++frame) {
            step();
            rows = tvx::Screens::instance().findObject(QString::fromLatin1(screen.list));
            if (rows && screen.shown(rows))
                break;
        }
        // The frame that shows them.
        QCoreApplication::processEvents();
        return rows && screen.shown(rows);
    }
};

void screenOpen(benchmark::State &state, const Screen &screen, const Screen *paired)
{
    App app;
    double measured = 0, other = 0;
    for (auto _ : state) {
        state.PauseTiming();
        App::leave();
        state.ResumeTiming();
        measured += msOf([&] {
            if (!App::open(screen))
                state.SkipWithError("no rows shown");
        });
        if (!paired)
            continue;
        state.PauseTiming();
        App::leave();
        other += msOf([&] { App::open(*paired); });
        state.ResumeTiming();
    }
    if (paired)
        state.counters["x_projects"] = measured / other;
}

// Each opening of the library is followed by one of the projects screen
// (outside the timed part): `x_projects` compares the two.
void BM_LibraryScreenOpen(benchmark::State &state) { screenOpen(state, kLibraryScreen, &kProjectsScreen); }
BENCHMARK(BM_LibraryScreenOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProjectsScreenOpen(benchmark::State &state) { screenOpen(state, kProjectsScreen, nullptr); }
BENCHMARK(BM_ProjectsScreenOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dropIndex();
    return 0;
}
