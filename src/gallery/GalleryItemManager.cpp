#include "GalleryItemManager.h"

#include "FrameLoop.h"
#include "GallerySceneManager.h"
#include "Log.h"
#include "PictureFetch.h"
#include "SpriteImage.h"

#include <QTextDocumentFragment>

namespace tvx {

GalleryItemManager::GalleryItemManager(QObject *parent) : QObject(parent) {}

void GalleryItemManager::SetData(const GalleryMedium &medium, GallerySceneManager *aManager)
{
    m_manager = aManager;
    Log::write(medium.id);
    FullURL = medium.fullUrl;
    Log::write(QStringLiteral("FullURL ") + FullURL);
    fileExt = medium.extension;
    Log::write(fileExt);
    thumbURL = medium.thumbUrl;
    m_title = QTextDocumentFragment::fromHtml(medium.title).toPlainText().simplified();
    if (aManager)
        m_accessibleName = aManager->kindName(kind()) + (m_title.isEmpty() ? QString() : QStringLiteral(": ") + m_title);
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
    co_await fetchPicture(thumbURL, m_manager ? m_manager->thumbnailSize() : QSize(), Pictures::Fit::Inside, got);
    if (!got.answered) {
        Log::write(got.errorText);
    } else if (got.picture.isNull()) {
        Log::write(QStringLiteral("Not a whole picture: ") + thumbURL);
    } else {
        tempTex = got.picture;
        if (imGalleryItem)
            imGalleryItem->setOverrideSprite(tempTex);
    }
    // Done once the picture is in: whoever hears of it finds it shown.
    setLoading(false);
}

void GalleryItemManager::attachView(QObject *image)
{
    auto *view = qobject_cast<SpriteImage *>(image);
    if (view) {
        // The grid reuses its cells: the item the cell showed before lets go of it.
        auto *before = qobject_cast<GalleryItemManager *>(view->holder());
        if (before && before != this && before->imGalleryItem == view)
            before->imGalleryItem = nullptr;
        view->setHolder(this);
    }
    imGalleryItem = view;
    // Given as the grid moves a cell onto this item: drawn with the grid.
    if (imGalleryItem)
        imGalleryItem->setOverrideSprite(tempTex, SpriteImage::Draw::WithNextFrame);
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
        // A file the gallery cannot show goes to the device's own viewer.
        m_manager->OpenMedium(FullURL);
        break;
    }
}

} // namespace tvx
