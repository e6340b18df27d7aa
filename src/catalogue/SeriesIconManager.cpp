#include "SeriesIconManager.h"

#include "AppManager.h"
#include "DataFolder.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "ImageCache.h"
#include "Loaders.h"
#include "Screens.h"

#include <QRandomGenerator>

namespace tvx {

SeriesIconManager::SeriesIconManager(QObject *parent) : CatalogueTile(parent) {}

void SeriesIconManager::SetData(Series data)
{
    SeriesData = std::move(data);
    txtSeriesName.setText(SeriesData.name);
    txtSeriesSubtitle.setText(SeriesData.short_description);
    setLoading(true);
    startTask(this, LoadThumbnailData());
}

Task SeriesIconManager::LoadThumbnailData()
{
    // Spreads the lookups of a freshly built list over several frames.
    co_await seconds(0.01 + 0.09 * QRandomGenerator::global()->generateDouble());
    const auto file = ImageCache::path(SeriesData.slug);
    if (!file) {
        setLoading(false);
        co_return;
    }
    if (DataFolder::exists(*file)) {
        LoadHelper::LoadLocalImageIntoSprite(*file, imThumbnail);
        setLoading(false);
        co_return;
    }
    startTask(this, JsonHelper::LoadJson(
                        Endpoints::productImageLookup(SeriesData.slug, QStringLiteral("&_fields=title,featured_image_medium,id")),
                        OnFileLoadedDelegate(this, &SeriesIconManager::OnThumbnailFileLoaded)));
}

void SeriesIconManager::OnThumbnailFileLoaded(QString thumbnailData)
{
    const QString address = ImageCache::imageAddress(thumbnailData, QStringLiteral("featured_image_medium"));
    if (address.isEmpty()) {
        setLoading(false);
        return;
    }
    startTask(this, LoadHelper::LoadImage(address, OnImageLoadedDelegate(this, &SeriesIconManager::OnImageLoaded)));
}

void SeriesIconManager::OnImageLoaded(std::optional<QByteArray> ImageData)
{
    const auto file = ImageCache::path(SeriesData.slug);
    if (ImageData && file && ImageCache::store(*file, *ImageData))
        LoadHelper::LoadLocalImageIntoSprite(*file, imThumbnail);
    setLoading(false);
}

void SeriesIconManager::ShowSeriesProducts()
{
    if (AppManager *app = manager())
        app->CurrentSeries = SeriesData;
    Screens::instance().open(QStringLiteral("ProductSelectionScreen"));
}

} // namespace tvx
