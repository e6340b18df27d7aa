#include "TourSupport.h"

namespace tvx {

QList<TourStep> searchTourSteps()
{
    return {};
}

} // namespace tvx
