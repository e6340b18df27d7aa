// The HTML-to-text conversion of product and case-study texts, and its final
// reduction of break and tab runs against the loop it stands for.
#include "../core/LiteralBreakRuns.h"
#include "FuzzSupport.h"
#include "StripHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = tvxfuzz::text(data, size);
    (void)tvx::html::stripHtml(source);
    if (source.size() <= 300) // the loop is quadratic
        tvxfuzz::check(tvx::html::reduceBreakAndTabRuns(source) == literalBreakAndTabRuns(source),
                       "the run reduction differs from its loop");
    // The run reduction touches only carriage returns and tabs.
    if (!source.contains(QLatin1Char('\r')) && !source.contains(QLatin1Char('\t')))
        tvxfuzz::check(tvx::html::reduceBreakAndTabRuns(source) == source, "text without breaks or tabs changed");
    tvxfuzz::afterInput();
    return 0;
}
