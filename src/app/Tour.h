#pragma once

#include <QString>

namespace tvx {

class Runtime;

// The screenshot tour: a scripted walk through the app against the services
// of the settings, offscreen, saving one PNG per step, the list of steps and
// the debug log into a folder. Non-zero when a step fails.
int runTour(Runtime &runtime, const QString &folder);

} // namespace tvx
