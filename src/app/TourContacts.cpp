#include "TourSupport.h"

namespace tvx {

using namespace tour;

QList<TourStep> contactsTourSteps()
{
    return {
        {QStringLiteral("offices"), [] { return tap(QStringLiteral("btnContact")); },
         [] { return active(QStringLiteral("ContactScene")); }, 1.0},
    };
}

} // namespace tvx
