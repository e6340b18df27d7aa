// The product documents answer, read by the very function the product page
// calls, and the folders a saved document goes to.
#include "FuzzSupport.h"
#include "ProductAnswers.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString number = QStringLiteral("1110");
    const auto sets = tvx::readDocumentSets(tvxfuzz::text(data, size));
    for (const tvx::DocumentSet &set : sets.value_or(QList<tvx::DocumentSet>{})) {
        for (const tvx::ProductDocument &doc : set.documents) {
            tvxfuzz::check(!doc.size || *doc.size >= 0, "a negative document size");
            tvxfuzz::check(doc.type == QLatin1String("SD") || doc.title.isEmpty(), "a single document with a title");
            const QString file = QUrl(doc.url).path().section(QLatin1Char('/'), -1);
            const QStringList segments{number, set.formulation, doc.type, file};
            if (const auto path = tvx::documentSavePath(doc.url, number, set.formulation, doc.type))
                tvxfuzz::checkInsideDataFolder(*path, segments);
        }
    }
    tvxfuzz::afterInput();
    return 0;
}
