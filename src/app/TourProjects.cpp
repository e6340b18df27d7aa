#include "TourSupport.h"

namespace tvx {

QList<TourStep> projectsTourSteps()
{
    return {};
}

} // namespace tvx
