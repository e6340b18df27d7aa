// The product page's cut of a feed description into its two sections: neither
// may keep an opening link tag, however the tags are nested.
#include "DescriptionSections.h"
#include "FuzzSupport.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QRegularExpression openingLink(QStringLiteral("<\\s*a[^>]*>"),
                                                QRegularExpression::CaseInsensitiveOption);
    const tvx::DescriptionSections sections = tvx::splitDescription(tvxfuzz::text(data, size));
    tvxfuzz::check(!sections.description.contains(openingLink), "an opening link tag is left in the description");
    tvxfuzz::check(!sections.keyBenefits.value_or(QString()).contains(openingLink),
                   "an opening link tag is left in the key benefits");
    tvxfuzz::afterInput();
    return 0;
}
