/*
 * Measures how the time of HTML stripping, and of the reduction of break and tab runs, grows with
 * the length of the text. Each benchmark builds its input once, outside the timed loop, by
 * repeating a short sample. The two run reductions get identical input, so their times at the same
 * size compare directly.
 */
#include "Classes.h"
#include "LiteralBreakRuns.h"
#include "Log.h"
#include "StripHtml.h"

#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace {

// `piece` repeated up to `size` characters.
QString repeated(const QString &piece, qsizetype size)
{
    // The last piece may overshoot before the cut, hence the extra room: a piece of 10 for a size
    // of 25 grows to 30, then is cut to 25. The piece must not be empty, or the loop would not
    // end.
    QString out;
    out.reserve(size + piece.size());
    while (out.size() < size)
        out += piece;
    out.truncate(size);
    return out;
}

// A product description as the feed carries it, repeated to the size asked.
QString html(qsizetype size)
{
    return repeated(QStringLiteral(
                        "<p class=\"intro\">Repair&nbsp;compound for <b>worn</b> pump casings &amp; impellers.</p>\n"
                        "<ul>\n\t<li>Cures in 4 hours</li>\n\t<li>Resists abrasion&trade;</li>\n</ul>\n"
                        "<table><tr><td>Colour</td><td>Grey</td></tr><tr><td>Mix ratio</td><td>4:1</td></tr></table>\n"
                        "<div style=\"x\"><br/><br>  Contact&copy; us</div>\r\n"),
                    size);
}

// Text as the run reduction sees it: lines with runs of breaks between them.
QString breakText(qsizetype size)
{
    return repeated(QStringLiteral("Cures in 4 hours\r\r\r\rColour&Grey&;\r\r\r\r\r\r\t\t\t\t\t\tMix\r\r"), size);
}

void BM_StripHTML(benchmark::State &state)
{
    const QString input = html(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tvx::Classes::StripHTML(input));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RunReduction(benchmark::State &state)
{
    const QString input = breakText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tvx::html::reduceBreakAndTabRuns(input));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RunReductionLiteralLoop(benchmark::State &state)
{
    const QString input = breakText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(literalBreakAndTabRuns(input));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

// 10 KB, 100 KB, 1 MB, and the doublings between 256 KB and 1 MB.
BENCHMARK(BM_StripHTML)->Arg(10'000)->Arg(100'000)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// Over the doublings, work linear in the length takes about twice as long at each step, quadratic
// work about four times.
BENCHMARK(BM_RunReduction)->Arg(10'000)->Arg(100'000)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// A single pass per size, so each time is one sample and not a mean.
BENCHMARK(BM_RunReductionLiteralLoop)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    tvx::Log::setStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so whatever is left is a mistyped one
    // and ends the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
