// The gallery's media list and its page count, read by the very functions
// the gallery screen calls. The page-count header is the input's first line.
#include "FuzzSupport.h"
#include "GalleryAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = tvxfuzz::bytes(data, size);
    if (const std::optional<int> pages = tvx::galleryPageCount(input.left(input.indexOf('\n'))))
        tvxfuzz::check(*pages >= 1, "a page count below one");

    if (const auto media = tvx::readGalleryPage(QString::fromUtf8(input))) {
        for (const tvx::GalleryMedium &medium : *media) {
            const QString segment = medium.fullUrl.mid(medium.fullUrl.lastIndexOf(QLatin1Char('/')) + 1);
            tvxfuzz::check(medium.extension.isEmpty() || (medium.extension.startsWith(QLatin1Char('.'))
                                                          && segment.endsWith(medium.extension)),
                           "an extension that does not end the address's last segment");
            tvxfuzz::check(medium.kind() != tvx::MediaKind::Other || medium.thumbUrl.isEmpty(),
                           "a medium of no shown kind has a thumbnail");
        }
    }
    tvxfuzz::afterInput();
    return 0;
}
