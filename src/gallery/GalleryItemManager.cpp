#include "GalleryItemManager.h"

#include "FrameLoop.h"
#include "GallerySceneManager.h"
#include "Log.h"
#include "PictureFetch.h"
#include "SpriteImage.h"

#include <QJsonArray>

namespace tvx {

namespace {
QString member(const QJsonObject &o, std::initializer_list<const char *> path)
{
    QJsonValue v = o;
    for (const char *name : path)
        v = v.toObject().value(QLatin1String(name));
    return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : QString();
}
} // namespace

GalleryItemManager::GalleryItemManager(QObject *parent) : QObject(parent) {}

QString GalleryItemManager::extensionOf(const QString &url)
{
    const QString segment = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : segment.mid(dot);
}

GalleryItemManager::Kind GalleryItemManager::kindOf(const QString &extension)
{
    if (extension == QLatin1String(".jpg") || extension == QLatin1String(".png") || extension == QLatin1String(".jpeg"))
        return Kind::Picture;
    if (extension == QLatin1String(".mp4"))
        return Kind::Video;
    return Kind::Other;
}

void GalleryItemManager::SetData(const QJsonObject &item, GallerySceneManager *aManager)
{
    m_manager = aManager;
    Log::write(member(item, {"id"}));
    FullURL = member(item, {"guid", "rendered"});
    Log::write(QStringLiteral("FullURL ") + FullURL);
    fileExt = extensionOf(FullURL);
    Log::write(fileExt);
    switch (kind()) {
    case Kind::Picture:
        thumbURL = member(item, {"media_details", "sizes", "medium", "source_url"});
        break;
    case Kind::Video: {
        const QJsonObject featured =
            item.value(QLatin1String("_embedded")).toObject().value(QLatin1String("wp:featuredmedia")).toArray().at(0).toObject();
        thumbURL = member(featured, {"media_details", "sizes", "medium", "source_url"});
        break;
    }
    case Kind::Other:
        break;
    }
    if (aManager)
        m_accessibleName = aManager->kindName(kind());
    Log::write(thumbURL);
    // An empty address has nothing to fetch: the item stays without a picture.
    if (!thumbURL.isEmpty())
        startTask(this, LoadThumbnail());
}

void GalleryItemManager::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    emit loadingChanged();
}

Task GalleryItemManager::LoadThumbnail()
{
    setLoading(true);
    Log::write(QStringLiteral("Loading IMage ") + thumbURL);
    co_await seconds(0.5);
    FetchedPicture got;
    co_await fetchPicture(thumbURL, m_manager ? m_manager->thumbnailSize() : QSize(), Pictures::Fit::Cover, got);
    setLoading(false);
    if (!got.answered) {
        Log::write(got.errorText);
        co_return;
    }
    if (got.picture.isNull()) {
        Log::write(QStringLiteral("Not a whole picture: ") + thumbURL);
        co_return;
    }
    tempTex = got.picture;
    if (imGalleryItem)
        imGalleryItem->setOverrideSprite(tempTex);
}

void GalleryItemManager::attachView(QObject *image)
{
    imGalleryItem = qobject_cast<SpriteImage *>(image);
    if (imGalleryItem)
        imGalleryItem->setOverrideSprite(tempTex);
}

void GalleryItemManager::ShowItem()
{
    if (!m_manager)
        return;
    switch (kind()) {
    case Kind::Picture:
        Log::write(QStringLiteral("Show Image ") + FullURL);
        m_manager->ShowImage(FullURL);
        break;
    case Kind::Video:
        m_manager->ShowVideo(FullURL);
        break;
    case Kind::Other:
        break;
    }
}

} // namespace tvx
