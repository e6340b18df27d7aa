#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QtQml/qqmlregistration.h>

namespace tvx {

// One picture of the image strip.
class ProductGalleryItem : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ProductGalleryItem(QObject *parent = nullptr);

    Image imProductImage{this, "imProductImage"};
};

} // namespace tvx
