#include "TourSupport.h"

namespace tvx {

QList<TourStep> productTourSteps()
{
    return {};
}

} // namespace tvx
