// The HTML-to-text conversion of product and case-study texts.
#include "FuzzSupport.h"
#include "StripHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = tvxfuzz::text(data, size);
    const QString plain = tvx::html::stripHtml(source);
    // The run reduction touches only carriage returns and tabs.
    if (!source.contains(QLatin1Char('\r')) && !source.contains(QLatin1Char('\t')))
        tvxfuzz::check(tvx::html::reduceBreakAndTabRuns(source) == source, "text without breaks or tabs changed");
    (void)plain;
    tvxfuzz::afterInput();
    return 0;
}
