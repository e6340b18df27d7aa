#pragma once

#include "CatalogueTile.h"
#include "Records.h"
#include "UiHandles.h"

#include <QtQml/qqmlregistration.h>

namespace tvx {

// One product tile: the product name and its thumbnail, from the image cache
// or looked up on the product media site and cached.
class ProductIconManager : public tvx::CatalogueTile
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ProductIconManager(QObject *parent = nullptr);

    Product productData;
    Label txtProductName{this, "txtProductName"};
    Image imThumbnail{this, "imThumbnail"};

    void SetData(Product data);
    void LoadThumbnailData();
    Q_INVOKABLE void ShowProduct();
};

} // namespace tvx
