/*
 * Turns the server's JSON list of media into GalleryMedium values. readGalleryPage() parses the
 * answer and passes each entry to readGalleryMedium(), which takes the kind from the address's
 * extension and uses it to choose where the thumbnail address is read. Nothing here keeps state,
 * and only a document that is not an array is refused as a whole.
 */
#include "GalleryAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tvx {

namespace {
QString member(const QJsonObject &o, std::initializer_list<const char *> path)
{
    // A missing or non-object step becomes an empty object, so the walk carries on and ends in the
    // empty text. Numbers are accepted too: an id of 1234 becomes "1234".
    QJsonValue v = o;
    for (const char *name : path)
        v = v.toObject().value(QLatin1String(name));
    return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : QString();
}
} // namespace

QString mediaExtensionOf(const QString &url)
{
    // Without a slash lastIndexOf() gives -1, so the segment starts at 0 and is the whole text.
    // Cutting first keeps dots in earlier segments out: "v1.2/photo" has no extension.
    const QString segment = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : segment.mid(dot);
}

MediaKind mediaKindOf(const QString &extension)
{
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".png") || extension == QLatin1String(".jpeg"))
        return MediaKind::Picture;
    if (extension == QLatin1String(".mp4"))
        return MediaKind::Video;
    return MediaKind::Other;
}

GalleryMedium readGalleryMedium(const QJsonObject &entry)
{
    GalleryMedium medium;
    medium.id = member(entry, {"id"});
    medium.fullUrl = member(entry, {"guid", "rendered"});
    medium.extension = mediaExtensionOf(medium.fullUrl);
    medium.title = member(entry, {"title", "rendered"});
    // The kind is computed from the extension, which must be filled in before this point.
    switch (medium.kind()) {
    case MediaKind::Picture:
        medium.thumbUrl = member(entry, {"media_details", "sizes", "medium", "source_url"});
        break;
    case MediaKind::Video: {
        // An absent or empty array yields an undefined first element and so an empty object, which
        // leaves the thumbnail address empty.
        const QJsonObject featured = entry.value(QLatin1String("_embedded"))
                                         .toObject()
                                         .value(QLatin1String("wp:featuredmedia"))
                                         .toArray()
                                         .at(0)
                                         .toObject();
        medium.thumbUrl = member(featured, {"media_details", "sizes", "medium", "source_url"});
        break;
    }
    case MediaKind::Other:
        break;
    }
    return medium;
}

std::optional<QList<GalleryMedium>> readGalleryPage(const QString &answer)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QList<GalleryMedium> media;
    // An entry that is no object still adds a medium with empty texts. An empty array gives an
    // empty list, which differs from no value.
    for (const QJsonValue &entry : doc.array())
        media.append(readGalleryMedium(entry.toObject()));
    return media;
}

std::optional<int> galleryPageCount(const QByteArray &header)
{
    bool ok = false;
    const int pages = header.trimmed().toInt(&ok);
    // " 12 " gives 12; "0", "abc" and a number too large for an int give no value.
    return ok && pages >= 1 ? std::optional<int>(pages) : std::nullopt;
}

} // namespace tvx
