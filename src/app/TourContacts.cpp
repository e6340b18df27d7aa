#include "TourSupport.h"

#include "DeviceServices.h"
#include "Positioning.h"

namespace tvx {

using namespace tour;

namespace {

QString locationLine()
{
    QObject *label = named(QStringLiteral("MyLocation"));
    return label ? label->property("text").toString() : QString();
}

bool searchDone(const QString &statusStart)
{
    return active(QStringLiteral("FindDistributorScene")) && !visible(QStringLiteral("pnLoadingScreen"))
           && locationLine().startsWith(statusStart);
}

} // namespace

QList<TourStep> contactsTourSteps()
{
    return {
        {QStringLiteral("offices"), [] { return tap(QStringLiteral("btnContact")); },
         [] { return active(QStringLiteral("ContactScene")); }, 1.0},
        // The device position comes from the recorded fix the demo replays.
        {QStringLiteral("distributors"), [] { return tap(QStringLiteral("btnFindDistributor")); },
         [] { return searchDone(QStringLiteral("Location: ")); }, 1.0},
        {QStringLiteral("distributors with location off"), [] {
             auto off = std::make_unique<ScriptedLocationService>();
             off->enabled = false;
             DeviceServices::setLocation(std::move(off));
             return tap(QStringLiteral("btnSearchAgain"));
         },
         [] {
             if (!searchDone(QStringLiteral("Location Service DISABLED")))
                 return false;
             DeviceServices::setLocation(nullptr); // the device's own service again
             return true;
         }, 1.0},
    };
}

} // namespace tvx
