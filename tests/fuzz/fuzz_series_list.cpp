// The series list: a bare array of series.
#include "FuzzSupport.h"
#include "JsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Starts false, so if the reader never sets it, the list must be empty.
    bool ok = false;
    const QList<tvx::Series> series = tvx::JsonHelper::getJsonArray<tvx::Series>(tvxfuzz::text(data, size), &ok);
    if (ok)
        tvxfuzz::checkRoundTrip(tvx::Wrapper<tvx::Series>{series});
    else
        tvxfuzz::check(series.isEmpty(), "an unreadable list gave series");
    tvxfuzz::afterInput();
    // Zero lets libFuzzer add the input to its corpus; -1 would bar it.
    return 0;
}
