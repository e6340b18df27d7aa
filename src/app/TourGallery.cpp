#include "TourSupport.h"

namespace tvx {

QList<TourStep> galleryTourSteps()
{
    return {};
}

} // namespace tvx
