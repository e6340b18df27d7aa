/*
 * Turns the screen through the Android activity and remembers the last orientation asked for,
 * whether or not the platform accepted it.
 */
#include "VideoPlayerOrientation.h"

#include "AndroidBridge.h"
#include "Log.h"

namespace tvx::ScreenOrientation {

namespace {
// android.content.pm.ActivityInfo values.
constexpr int AndroidLandscape = 0;
constexpr int AndroidPortrait = 1;
// A function-local static, so it is initialised at first use and starts as Portrait.
Kind &asked()
{
    static Kind k = Portrait;
    return k;
}
} // namespace

void request(Kind kind)
{
    asked() = kind;
    AndroidBridge &bridge = AndroidBridge::instance();
    const AndroidBridge::Handle activity = bridge.currentActivity();
    if (!activity || !bridge.setRequestedOrientation(activity, kind == Portrait ? AndroidPortrait : AndroidLandscape))
        Log::write(QStringLiteral("Screen orientation could not be changed"));
    // The activity handle is released on success and failure alike.
    if (activity)
        bridge.release(activity);
}

Kind current() { return asked(); }

} // namespace tvx::ScreenOrientation
