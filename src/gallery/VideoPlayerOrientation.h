#pragma once

namespace tvx::ScreenOrientation {

enum Kind { Portrait, LandscapeLeft };

// Asks the platform to turn the screen: on Android the activity's requested
// orientation; the desktop window keeps its size (the panel fills it instead).
void request(Kind kind);
// The orientation asked for last.
Kind current();

} // namespace tvx::ScreenOrientation
