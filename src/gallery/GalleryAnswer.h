#pragma once

// The gallery's media list, read as the gallery screen uses it. Reading is
// lenient: a member that is missing or of another kind is the empty text.
// Kept apart from the screen (no Qt Quick, no Multimedia) so that the fuzz
// target runs this very code.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tvx {

enum class MediaKind { Picture, Video, Other };

// The part of the address's last path segment from its last "." on, dot
// included; the whole address counts, a query part too.
QString mediaExtensionOf(const QString &url);
MediaKind mediaKindOf(const QString &extension);

// One medium of the list: a picture's thumbnail is its medium size, a
// video's that of its featured image.
struct GalleryMedium
{
    QString id;
    QString fullUrl;
    QString extension;
    QString thumbUrl;
    QString title; // the entry's title, as HTML
    MediaKind kind() const { return mediaKindOf(extension); }
};
GalleryMedium readGalleryMedium(const QJsonObject &entry);

// A page of the list; no value when the answer is no JSON array.
std::optional<QList<GalleryMedium>> readGalleryPage(const QString &answer);

// The "X-WP-TotalPages" header; no value unless a whole number of at least 1.
std::optional<int> galleryPageCount(const QByteArray &header);

} // namespace tvx
