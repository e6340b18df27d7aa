/*
 * Answers whether the network is reachable from three sources in a fixed order: the override, the
 * forced-offline flag, then Qt's network information. The two setters run through `changing`,
 * which signals only when the final answer differs. The device's changes reach the same signal
 * through a connection made when the backend is first needed.
 */
#include "Reachability.h"

#include <QNetworkInformation>

namespace tvx {

namespace {
bool g_forcedOffline = false;
std::optional<bool> g_override;

// The device's own answer; its changes are passed on once the backend is loaded.
QNetworkInformation *networkInformation()
{
    // Runs once: a failed load is remembered as null and not tried again.
    static QNetworkInformation *info = [] {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return static_cast<QNetworkInformation *>(nullptr);
        QNetworkInformation *loaded = QNetworkInformation::instance();
        if (loaded)
            QObject::connect(loaded, &QNetworkInformation::reachabilityChanged, &Reachability::changes(),
                             [] { emit Reachability::changes().changed(Reachability::isReachable()); });
        return loaded;
    }();
    return info;
}

// Runs `change` and tells the listeners when the answer turned.
template<class F>
void changing(F change)
{
    // With an override of true, forcing offline gives true before and after, so nothing is
    // emitted.
    const bool before = Reachability::isReachable();
    change();
    const bool after = Reachability::isReachable();
    if (before != after)
        emit Reachability::changes().changed(after);
}
} // namespace

bool Reachability::isReachable()
{
    if (g_override)
        return *g_override;
    if (g_forcedOffline)
        return false;
    QNetworkInformation *info = networkInformation();
    // Without a backend the network counts as reachable.
    if (!info)
        return true;
    const auto r = info->reachability();
    // Disconnected is the state that gives false.
    return r == QNetworkInformation::Reachability::Online
           || r == QNetworkInformation::Reachability::Site
           || r == QNetworkInformation::Reachability::Local
           || r == QNetworkInformation::Reachability::Unknown;
}

void Reachability::setForcedOffline(bool offline)
{
    changing([offline] { g_forcedOffline = offline; });
}

void Reachability::setOverride(std::optional<bool> value)
{
    changing([value] { g_override = value; });
}

ReachabilityChanges &Reachability::changes()
{
    static ReachabilityChanges instance;
    return instance;
}

} // namespace tvx
