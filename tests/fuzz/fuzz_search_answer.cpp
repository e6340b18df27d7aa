// The case-study search answer, read into its record, and each hit's
// picture and saved PDF as the result items choose them.
#include "FuzzSupport.h"
#include "PAVORequest.h"
#include "Records.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto results = tvx::PAVORequest::readAnswer(tvxfuzz::text(data, size));
    if (results) {
        tvxfuzz::checkRoundTrip(*results);
        for (const tvx::PAVO &hit : results->hits) {
            const QString picture = tvx::PAVORequest::pictureOf(hit);
            tvxfuzz::check(picture.isEmpty() || (picture.size() >= 34 && !picture.contains(QLatin1String("WHITE"))),
                           "a picture chosen that a card does not show");
            // Kept under the last segment of the address's path, without query or fragment.
            const QString file = QUrl(hit.pdfurl).path().section(QLatin1Char('/'), -1);
            const QStringList segments{QStringLiteral("PAVO"), hit.pavonum, file};
            if (const auto path = tvx::PAVORequest::savePathOf(hit.pavonum, hit.pdfurl))
                tvxfuzz::checkInsideDataFolder(*path, segments);
        }
    }
    tvxfuzz::afterInput();
    return 0;
}
