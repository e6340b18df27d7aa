#include "TourSupport.h"

namespace tvx {

QList<TourStep> caseStudyTourSteps()
{
    return {};
}

} // namespace tvx
