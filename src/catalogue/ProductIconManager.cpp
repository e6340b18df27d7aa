/*
 * Shows one product as a tile and opens its page on request. SetData() must come first, since the
 * picture lookup and ShowProduct() both work from the stored product.
 */
#include "ProductIconManager.h"

#include "AppManager.h"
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
    setPicture(productData.number, QStringLiteral("&_fields=id,title,featured_image,featured_image_thumbnail"),
               QStringLiteral("featured_image_thumbnail"), imThumbnail);
    loadPicture();
}

void ProductIconManager::ShowProduct()
{
    // Set before the page opens, because ProductSceneManager::SetProductData() takes its product
    // from there.
    if (AppManager *app = manager())
        app->CurrentProduct = productData;
    // The product page covers this list and uncovers it again when it closes.
    Screens::instance().openOnTop(QStringLiteral("ProductScene"));
}

} // namespace tvx
