#include "ProductIconManager.h"

#include "AppManager.h"
#include "Endpoints.h"
#include "FrameLoop.h"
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
    if (showCached(productData.number, imThumbnail) != Cached::Missing)
        return;
    setLoading(true);
    startTask(this, JsonHelper::LoadJson(
                        Endpoints::productImageLookup(
                            productData.number, QStringLiteral("&_fields=id,title,featured_image,featured_image_thumbnail")),
                        OnFileLoadedDelegate(this, &ProductIconManager::OnThumbnailFileLoaded)));
}

void ProductIconManager::OnThumbnailFileLoaded(QString thumbnailData)
{
    downloadPicture(thumbnailData, QStringLiteral("featured_image_thumbnail"),
                    OnImageLoadedDelegate(this, &ProductIconManager::OnImageLoaded));
}

void ProductIconManager::OnImageLoaded(std::optional<QByteArray> ImageData)
{
    storeAndShow(productData.number, ImageData, imThumbnail);
}

void ProductIconManager::ShowProduct()
{
    if (AppManager *app = manager())
        app->CurrentProduct = productData;
    // The product page covers this list and uncovers it again when it closes.
    Screens::instance().openOnTop(QStringLiteral("ProductScene"));
}

} // namespace tvx
