#include "ProductIconManager.h"

#include "AppManager.h"
#include "DataFolder.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "ImageCache.h"
#include "Loaders.h"
#include "Screens.h"

namespace tvx {

ProductIconManager::ProductIconManager(QObject *parent) : CatalogueTile(parent) {}

void ProductIconManager::SetData(Product data)
{
    productData = std::move(data);
    txtProductName.setText(productData.name);
    LoadThumbnailData();
}

void ProductIconManager::LoadThumbnailData()
{
    const auto file = ImageCache::path(productData.number);
    if (!file)
        return;
    if (DataFolder::exists(*file)) {
        LoadHelper::LoadLocalImageIntoSprite(*file, imThumbnail);
        return;
    }
    setLoading(true);
    startTask(this, JsonHelper::LoadJson(
                        Endpoints::productImageLookup(
                            productData.number, QStringLiteral("&_fields=id,title,featured_image,featured_image_thumbnail")),
                        OnFileLoadedDelegate(this, &ProductIconManager::OnThumbnailFileLoaded)));
}

void ProductIconManager::OnThumbnailFileLoaded(QString thumbnailData)
{
    const QString address = ImageCache::imageAddress(thumbnailData, QStringLiteral("featured_image_thumbnail"));
    if (address.isEmpty()) {
        setLoading(false);
        return;
    }
    startTask(this, LoadHelper::LoadImage(address, OnImageLoadedDelegate(this, &ProductIconManager::OnImageLoaded)));
}

void ProductIconManager::OnImageLoaded(std::optional<QByteArray> ImageData)
{
    const auto file = ImageCache::path(productData.number);
    if (ImageData && file && ImageCache::store(*file, *ImageData))
        LoadHelper::LoadLocalImageIntoSprite(*file, imThumbnail);
    setLoading(false);
}

void ProductIconManager::ShowProduct()
{
    if (AppManager *app = manager())
        app->CurrentProduct = productData;
    // The product page covers this list and uncovers it again when it closes.
    Screens::instance().openOnTop(QStringLiteral("ProductScene"));
}

} // namespace tvx
