#pragma once

#include <optional>

namespace tvx {

// Whether the network is reachable, asked afresh at every call.
class Reachability
{
public:
    static bool isReachable();
    static void setForcedOffline(bool offline);         // --offline
    static void setOverride(std::optional<bool> value); // tests
};

} // namespace tvx
