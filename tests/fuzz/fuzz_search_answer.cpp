// The case-study search answer, read into its record and then as the search
// screen and its result items read it.
#include "FuzzSupport.h"
#include "PAVORequest.h"
#include "Records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto results = tvx::PAVORequest::readAnswer(tvxfuzz::text(data, size));
    if (results) {
        tvxfuzz::checkRoundTrip(*results);
        for (const tvx::PAVO &hit : results->hits) {
            // The first of pic4 .. pic1 of at least 34 characters without "WHITE".
            for (const QString *pic : {&hit.pic4, &hit.pic3, &hit.pic2, &hit.pic1}) {
                if (pic->size() >= 34 && !pic->contains(QLatin1String("WHITE")))
                    break;
            }
            // The saved PDF: data folder, "PAVO", the case-study number, the address's last segment.
            const QString file = hit.pdfurl.mid(hit.pdfurl.lastIndexOf(QLatin1Char('/')) + 1);
            const QStringList segments{QStringLiteral("PAVO"), hit.pavonum, file};
            if (const auto path = tvx::DataFolder::path(segments))
                tvxfuzz::checkInsideDataFolder(*path, segments);
        }
    }
    tvxfuzz::afterInput();
    return 0;
}
