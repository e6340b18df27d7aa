// The gallery's media list: an array of media entries, read leniently (a
// missing member is the empty text), and the kind of each medium.
#include "FuzzSupport.h"

namespace {

QJsonValue at(QJsonValue v, std::initializer_list<const char *> members)
{
    for (const char *m : members)
        v = v.toObject().value(QLatin1String(m));
    return v;
}

// From the last "." of the address's last path segment on, dot included.
QString extensionOf(const QString &url)
{
    const QString segment = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : segment.mid(dot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(tvxfuzz::bytes(data, size));
    for (const QJsonValue &entry : doc.array()) {
        (void)at(entry, {"id"}).toVariant().toString();
        const QString full = at(entry, {"guid", "rendered"}).toString();
        const QString ext = extensionOf(full);
        QString thumb;
        if (ext == QLatin1String(".jpg") || ext == QLatin1String(".png") || ext == QLatin1String(".jpeg"))
            thumb = at(entry, {"media_details", "sizes", "medium", "source_url"}).toString();
        else if (ext == QLatin1String(".mp4"))
            thumb = at(at(entry, {"_embedded", "wp:featuredmedia"}).toArray().at(0),
                       {"media_details", "sizes", "medium", "source_url"})
                        .toString();
        (void)thumb;
    }
    tvxfuzz::afterInput();
    return 0;
}
