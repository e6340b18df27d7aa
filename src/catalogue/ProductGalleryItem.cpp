/*
 * Hands the parent to Controller; the image handle needs no further setup here.
 */
#include "ProductGalleryItem.h"

namespace tvx {

ProductGalleryItem::ProductGalleryItem(QObject *parent) : Controller(parent) {}

} // namespace tvx
