/*
 * Turns picture bytes into an image scaled down to the box it is shown in. shownSize and fitOf
 * read that box and the fill mode off an element; decode takes them as plain values and touches no
 * element. It first walks a JPEG's markers to the end, then lets decodeSize choose the scale
 * before any pixels are read.
 */
#include "Pictures.h"

#include "SpriteImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QQuickWindow>

namespace tvx::Pictures {

namespace {

bool isJpeg(const QByteArray &b) { return b.size() >= 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF; }

// Walks the segments and the entropy-coded scans up to the end-of-image
// marker; progressive files have several scans with tables between them.
bool jpegReachesEnd(const QByteArray &b)
{
    // Through uchar, since a signed char would never equal 0xFF.
    const auto at = [&b](qsizetype i) { return uchar(b[i]); };
    qsizetype i = 2;
    const qsizetype n = b.size();
    while (i + 1 < n) {
        if (at(i) != 0xFF)
            return false;
        const uchar marker = at(i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return true;
        // These markers stand alone, with no length field to skip.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 3 >= n)
            return false;
        const qsizetype length = (qsizetype(at(i + 2)) << 8) | at(i + 3);
        if (length < 2)
            return false;
        // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
        i += 2 + length;
        if (marker != 0xDA)
            continue;
        // Scan data: runs to the next marker that is neither a stuffed 0xFF
        // nor a restart marker.
        while (i + 1 < n) {
            if (at(i) == 0xFF && at(i + 1) != 0x00 && !(at(i + 1) >= 0xD0 && at(i + 1) <= 0xD7))
                break;
            ++i;
        }
    }
    return false;
}

// A 4000x3000 picture for a 400x400 box becomes 400x300 with Inside and 533x400 with Cover.
QSize decodeSize(QSize full, QSize shown, Fit fit)
{
    if (!shown.isValid() || shown.isEmpty() || full.isEmpty())
        return full;
    const QSize scaled = full.scaled(shown, fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Never enlarged: the element scales up on the GPU if it must.
    if (scaled.width() >= full.width() || scaled.height() >= full.height())
        return full;
    // Integer scaling can round a side to nothing: 4000x10 in 100x100 gives 100x0, raised here to
    // 100x1.
    return scaled.expandedTo(QSize(1, 1));
}

} // namespace

bool isWhole(const QByteArray &bytes) { return !decode(bytes, QSize(1, 1)).isNull(); }

QImage decode(const QByteArray &bytes, QSize shown, Fit fit)
{
    if (bytes.isEmpty() || (isJpeg(bytes) && !jpegReachesEnd(bytes)))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // When the format can't tell its size beforehand, the picture is decoded unscaled.
    if (full.isValid())
        reader.setScaledSize(decodeSize(full, shown, fit));
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return QImage();
    return picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

Fit fitOf(const SpriteImage *element)
{
    return element && element->fillMode() == SpriteImage::PreserveAspectCrop ? Fit::Cover : Fit::Inside;
}

QSize shownSize(const SpriteImage *element, QSize fallback)
{
    qreal ratio = 1;
    QSizeF logical = fallback;
    if (element) {
        if (element->window())
            ratio = element->window()->effectiveDevicePixelRatio();
        // A side of 1 or less counts as not laid out yet, which keeps the fallback.
        if (element->width() > 1 && element->height() > 1)
            logical = element->size();
    }
    // 200x100 logical at a ratio of 1.5 gives 300x150.
    return (logical * ratio).toSize();
}

} // namespace tvx::Pictures
