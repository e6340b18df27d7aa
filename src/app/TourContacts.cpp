#include "TourSupport.h"

namespace tvx {

QList<TourStep> contactsTourSteps()
{
    return {};
}

} // namespace tvx
