// The media lookups of the catalogue: a tile's picture address and the
// product page's media id and pictures, read by the very functions the
// tiles and the product page call.
#include "FuzzSupport.h"
#include "ImageCache.h"
#include "ProductAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = tvxfuzz::text(data, size);
    for (const char *member : {"featured_image_medium", "featured_image_thumbnail"})
        tvxfuzz::check(tvx::ImageCache::imageAddress(answer, QLatin1String(member)) != QLatin1String("Null"),
                       "a tile fetches the address \"Null\"");
    const std::optional<QString> id = tvx::productMediaIdOf(answer);
    const std::optional<QStringList> pictures = tvx::productPictureAddresses(answer);
    tvxfuzz::check(id.has_value() == pictures.has_value(), "one lookup read as a list, the other not");
    for (const QString &address : pictures.value_or(QStringList{}))
        tvxfuzz::check(address != QLatin1String("Null"), "the product page fetches the address \"Null\"");
    tvxfuzz::afterInput();
    return 0;
}
