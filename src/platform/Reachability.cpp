#include "Reachability.h"

#include <QNetworkInformation>

namespace tvx {

namespace {
bool g_forcedOffline = false;
std::optional<bool> g_override;
} // namespace

bool Reachability::isReachable()
{
    if (g_override)
        return *g_override;
    if (g_forcedOffline)
        return false;
    static const bool haveBackend = QNetworkInformation::loadBackendByFeatures(
        QNetworkInformation::Feature::Reachability);
    if (!haveBackend || !QNetworkInformation::instance())
        return true;
    const auto r = QNetworkInformation::instance()->reachability();
    return r == QNetworkInformation::Reachability::Online
           || r == QNetworkInformation::Reachability::Site
           || r == QNetworkInformation::Reachability::Local
           || r == QNetworkInformation::Reachability::Unknown;
}

void Reachability::setForcedOffline(bool offline) { g_forcedOffline = offline; }
void Reachability::setOverride(std::optional<bool> value) { g_override = value; }

} // namespace tvx
