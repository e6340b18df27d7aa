/*
 * Holds the bridge that AndroidBridge::instance() returns and implements the recording bridge with
 * its desktop variant. A recorded call writes its line to calls first, even if it then fails, and
 * objects get numbered handles from make(). A failed step gives 0, and the later steps that need
 * that handle fail in turn, down to startActivity(). There the desktop variant follows the intent
 * to its address handle and on to a file path, so that handle must not be released earlier.
 */
#include "AndroidBridge.h"

#include "DeviceServices.h"

namespace tvx {

namespace {

// Declared ahead for instance(); the body stands at the end, where the platform selects it.
std::unique_ptr<AndroidBridge> makeDefault();

std::unique_ptr<AndroidBridge> &current()
{
    static std::unique_ptr<AndroidBridge> bridge;
    return bridge;
}

} // namespace

AndroidBridge &AndroidBridge::instance()
{
    auto &bridge = current();
    // Made on first use, and again after setInstance() was given null.
    if (!bridge)
        bridge = makeDefault();
    return *bridge;
}

// The previous bridge is destroyed here, so a reference taken earlier from instance() must not be
// used afterwards.
void AndroidBridge::setInstance(std::unique_ptr<AndroidBridge> bridge) { current() = std::move(bridge); }

AndroidBridge::Handle RecordingAndroidBridge::make(const QString &what, const QString &file)
{
    // Numbers start at 1 and only go up: 0 stays free for failure, and a released handle is not
    // given out again.
    const Handle h = m_next++;
    objects.insert(h, what);
    if (!file.isEmpty())
        files.insert(h, file);
    return h;
}

AndroidBridge::Handle RecordingAndroidBridge::newIntent()
{
    calls << QStringLiteral("newIntent");
    return fails(QStringLiteral("newIntent")) ? 0 : make(QStringLiteral("Intent"));
}

AndroidBridge::Handle RecordingAndroidBridge::currentActivity()
{
    calls << QStringLiteral("currentActivity");
    return fails(QStringLiteral("currentActivity")) ? 0 : make(QStringLiteral("Activity"));
}

bool RecordingAndroidBridge::addFlags(Handle intent, const QString &intentFlag)
{
    calls << QStringLiteral("addFlags ") + intentFlag;
    return intent != 0 && !fails(QStringLiteral("addFlags"));
}

bool RecordingAndroidBridge::setAction(Handle intent, const QString &intentAction)
{
    calls << QStringLiteral("setAction ") + intentAction;
    return intent != 0 && !fails(QStringLiteral("setAction"));
}

int RecordingAndroidBridge::sdkInt()
{
    calls << QStringLiteral("sdkInt");
    // Unlike the other recorded calls that return a value, this one ignores failAt.
    return sdk;
}

AndroidBridge::Handle RecordingAndroidBridge::newFile(const QString &path)
{
    calls << QStringLiteral("newFile ") + path;
    return fails(QStringLiteral("newFile")) ? 0 : make(QStringLiteral("File ") + path, path);
}

AndroidBridge::Handle RecordingAndroidBridge::applicationContext(Handle activity)
{
    calls << QStringLiteral("applicationContext");
    // The || binds tighter than the ?:, so either condition gives 0.
    return activity == 0 || fails(QStringLiteral("applicationContext")) ? 0 : make(QStringLiteral("Context"));
}

AndroidBridge::Handle RecordingAndroidBridge::getUriForFile(Handle context, const QString &authority, Handle file)
{
    calls << QStringLiteral("getUriForFile ") + authority;
    if (context == 0 || file == 0 || fails(QStringLiteral("getUriForFile")))
        return 0;
    const QString path = fileOf(file);
    return make(QStringLiteral("content://") + authority + path, path);
}

AndroidBridge::Handle RecordingAndroidBridge::uriFromFile(Handle file)
{
    calls << QStringLiteral("uriFromFile");
    if (file == 0 || fails(QStringLiteral("uriFromFile")))
        return 0;
    const QString path = fileOf(file);
    return make(QStringLiteral("file://") + path, path);
}

bool RecordingAndroidBridge::setDataAndType(Handle intent, Handle uri, const QString &mimeType)
{
    calls << QStringLiteral("setDataAndType ") + describe(uri) + QLatin1Char(' ') + mimeType;
    if (intent == 0 || uri == 0 || fails(QStringLiteral("setDataAndType")))
        return false;
    intentData.insert(intent, describe(uri) + QLatin1Char('|') + mimeType);
    // Keeps the handle, not the path; startActivity() of the desktop variant looks the file up
    // through it.
    intentUri.insert(intent, uri);
    return true;
}

bool RecordingAndroidBridge::startActivity(Handle activity, Handle intent)
{
    calls << QStringLiteral("startActivity");
    return activity != 0 && intent != 0 && !fails(QStringLiteral("startActivity"));
}

bool RecordingAndroidBridge::setRequestedOrientation(Handle activity, int orientation)
{
    calls << QStringLiteral("setRequestedOrientation %1").arg(orientation);
    return activity != 0 && !fails(QStringLiteral("setRequestedOrientation"));
}

void RecordingAndroidBridge::release(Handle object)
{
    // Described before the removal, since afterwards the handle has no text. What was recorded for
    // an intent in intentData and intentUri stays.
    calls << QStringLiteral("release ") + describe(object);
    objects.remove(object);
    files.remove(object);
}

AndroidBridge::Handle DesktopAndroidBridge::newIntent()
{
    // Cleared before the base call, so that "newIntent" is the first line of the new record. Live
    // objects and the handle count carry on.
    calls.clear();
    intentData.clear();
    intentUri.clear();
    return RecordingAndroidBridge::newIntent();
}

bool DesktopAndroidBridge::startActivity(Handle activity, Handle intent)
{
    if (!RecordingAndroidBridge::startActivity(activity, intent))
        return false;
    // An intent without an address gives handle 0, which has no file, so the path is empty and the
    // start fails.
    const QString path = fileOf(intentUri.value(intent));
    return !path.isEmpty() && DeviceServices::pdfViewRequest().view(path);
}

} // namespace tvx

#ifdef Q_OS_ANDROID
#include "AndroidJniBridge.h"
namespace tvx {
namespace {
std::unique_ptr<AndroidBridge> makeDefault() { return std::make_unique<AndroidJniBridge>(); }
} // namespace
} // namespace tvx
#else
namespace tvx {
namespace {
std::unique_ptr<AndroidBridge> makeDefault() { return std::make_unique<DesktopAndroidBridge>(); }
} // namespace
} // namespace tvx
#endif
