// The product page's cut of a feed description into its two sections.
#include "DescriptionSections.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tvx::DescriptionSections sections = tvx::splitDescription(tvxfuzz::text(data, size));
    (void)sections;
    tvxfuzz::afterInput();
    return 0;
}
