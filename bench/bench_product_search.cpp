/*
 * Times text search over a made-up feed of 10,000 products, through SearchManager and through a
 * plain substring scan to compare it with. Both benchmarks build their data first, then hand a
 * callable to one shared loop, which feeds it the fixed queries in rotation, times each call and
 * reports a 95th percentile. The feed comes from a fixed seed, so both search the same products.
 */
#include "Records.h"
#include "SearchManager.h"

#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

// The last four words go beyond ASCII, so matching ÜBERZUG to Überzug takes case folding beyond a
// to z.
const QStringList Words{
    QStringLiteral("ceramic"),   QStringLiteral("epoxy"),     QStringLiteral("wear"),     QStringLiteral("resistant"),
    QStringLiteral("coating"),   QStringLiteral("pump"),      QStringLiteral("casing"),   QStringLiteral("impeller"),
    QStringLiteral("abrasion"),  QStringLiteral("chemical"),  QStringLiteral("repair"),   QStringLiteral("shaft"),
    QStringLiteral("floor"),     QStringLiteral("mortar"),    QStringLiteral("trowel"),   QStringLiteral("brush"),
    QStringLiteral("grade"),     QStringLiteral("metal"),     QStringLiteral("rebuild"),  QStringLiteral("tank"),
    QStringLiteral("lining"),    QStringLiteral("corrosion"), QStringLiteral("fast"),     QStringLiteral("cure"),
    QStringLiteral("temperature"), QStringLiteral("steam"),   QStringLiteral("valve"),    QStringLiteral("seal"),
    QStringLiteral("Überzug"),   QStringLiteral("Revêtement"), QStringLiteral("защита"), QStringLiteral("涂层")};

// A feed of `count` products of the shapes the real feed has: a short name,
// a one-line short description and an HTML long description of some 600 characters.
QList<tvx::Product> feed(int count)
{
    std::mt19937 rng(14);
    auto word = [&] { return Words[int(rng() % Words.size())]; };
    QList<tvx::Product> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        tvx::Product p;
        // For 10,000 products the numbers run from 1000 to 10999, so in the scan the query 1234
        // hits one name and "tervoxa 9" the thousand from 9000 to 9999.
        p.number = QString::number(1000 + i);
        p.series_id = QString::number(1 + i % 9);
        p.name = QStringLiteral("Tervoxa %1 %2 %3").arg(p.number, word(), word());
        p.short_description = QStringLiteral("%1 <b>%2</b> for %3 %4").arg(word(), word(), word(), word());
        QString long_description;
        while (long_description.size() < 600)
            long_description += QStringLiteral("<p>%1&nbsp;%2 %3 &amp; %4 %5.</p>\n").arg(word(), word(), word(), word(), word());
        p.long_description = long_description;
        out.append(p);
    }
    return out;
}

// Texts that hit many products, few, none, and one that is a tag of the descriptions.
const QStringList Queries{QStringLiteral("Ceramic"), QStringLiteral("wear res"), QStringLiteral("<b>"),
                          QStringLiteral("1234"),    QStringLiteral("no such product"), QStringLiteral("pump "),
                          QStringLiteral("ÜBERZUG"), QStringLiteral("tervoxa 9")};

struct Lowered
{
    QString name, short_description, long_description;
};

double percentile95(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // The index is rounded down: 100 samples give index 95, the 96th smallest, and 10 give index
    // 9, the largest.
    return samples[std::min(samples.size() - 1, size_t(double(samples.size()) * 0.95))];
}

// One query per iteration, the queries in turn; the 95th percentile of the
// per-query times goes out as the counter "p95_ms".
template<class Search>
void runQueries(benchmark::State &state, Search &&search)
{
    std::vector<double> ms;
    qsizetype q = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // DoNotOptimize keeps the compiler from dropping a search whose count is not used.
        benchmark::DoNotOptimize(search(Queries[q++ % Queries.size()]));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["p95_ms"] = percentile95(std::move(ms));
}

void BM_SearchWords(benchmark::State &state)
{
    tvx::SearchManager search;
    // Done before the timed loop, so making and loading the feed stay out of the query times.
    search.setProducts(feed(int(state.range(0))));
    runQueries(state, [&](const QString &text) { return search.SearchWords(text).size(); });
}

// The floor: the same pre-lower-cased texts scanned for the lower-cased query, matches counted.
void BM_SubstringScan(benchmark::State &state)
{
    std::vector<Lowered> texts;
    for (const tvx::Product &p : feed(int(state.range(0))))
        texts.push_back({p.name.toLower(), p.short_description.toLower(), p.long_description.toLower()});
    QStringList lowered;
    for (const QString &q : Queries)
        lowered.append(q.toLower());
    qsizetype q = 0;
    // The text passed in is ignored: this counter and the one in runQueries both start at 0 and
    // step once per call, so the needle is the lower-cased form of that same query, and
    // lower-casing it stays untimed.
    runQueries(state, [&](const QString &) {
        const QString &needle = lowered[q++ % lowered.size()];
        int hits = 0;
        // The first field that matches ends the test, so a product counts once; "no such product"
        // reads all three texts of every product.
        for (const Lowered &t : texts)
            hits += t.name.contains(needle) || t.short_description.contains(needle) || t.long_description.contains(needle);
        return hits;
    });
}

} // namespace

BENCHMARK(BM_SearchWords)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubstringScan)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
