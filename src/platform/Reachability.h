#pragma once

#include <QObject>

#include <optional>

namespace tvx {

// Tells when the network goes away or comes back.
class ReachabilityChanges : public QObject
{
    Q_OBJECT
signals:
    void changed(bool reachable);
};

// Whether the network is reachable, asked afresh at every call.
class Reachability
{
public:
    static bool isReachable();
    static void setForcedOffline(bool offline);         // --offline
    static void setOverride(std::optional<bool> value); // tests
    // Emits `changed` whenever the answer of `isReachable` changes, from the
    // device's network information, --offline or a test's override.
    static ReachabilityChanges &changes();
};

} // namespace tvx
