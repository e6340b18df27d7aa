/*
 * Carries out the bridge's operations as Java calls through QJniObject. Java objects wait in a
 * table under integer handles; a method looks up the handles it is given, makes its call and has
 * ok() clear a pending exception, so that a Java throw reaches the caller as 0 or false.
 */
#include "AndroidJniBridge.h"

#ifdef Q_OS_ANDROID

#include <QJniEnvironment>

namespace tvx {

namespace {

// A pending Java exception would break every later JNI call: clear it and
// report the call as failed.
bool ok()
{
    QJniEnvironment env;
    // checkAndClearExceptions() returns true when there was an exception, hence the negation.
    return !env.checkAndClearExceptions();
}

} // namespace

AndroidBridge::Handle AndroidJniBridge::keep(const QJniObject &object)
{
    // ok() stands first so that a pending exception is cleared even when the object is invalid.
    if (!ok() || !object.isValid())
        return 0;
    const Handle h = m_next++;
    // The stored QJniObject holds a global reference, which keeps the Java object alive between
    // calls.
    m_objects.insert(h, object);
    return h;
}

AndroidBridge::Handle AndroidJniBridge::newIntent() { return keep(QJniObject("android/content/Intent")); }

AndroidBridge::Handle AndroidJniBridge::currentActivity()
{
    return keep(QJniObject::callStaticObjectMethod("org/qtproject/qt/android/QtNative", "activity",
                                                   "()Landroid/app/Activity;"));
}

bool AndroidJniBridge::addFlags(Handle intent, const QString &intentFlag)
{
    // Callers pass the name of the Java constant; its int value is read from the Intent class.
    const jint value = QJniObject::getStaticField<jint>("android/content/Intent", intentFlag.toUtf8().constData());
    if (!ok())
        return false;
    get(intent).callObjectMethod("addFlags", "(I)Landroid/content/Intent;", value);
    return ok();
}

bool AndroidJniBridge::setAction(Handle intent, const QString &intentAction)
{
    // The constant's value is sent, not its name: ACTION_VIEW becomes
    // "android.intent.action.VIEW".
    const QJniObject action = QJniObject::getStaticObjectField("android/content/Intent",
                                                               intentAction.toUtf8().constData(),
                                                               "Ljava/lang/String;");
    if (!ok())
        return false;
    get(intent).callObjectMethod("setAction", "(Ljava/lang/String;)Landroid/content/Intent;",
                                 action.object<jstring>());
    return ok();
}

int AndroidJniBridge::sdkInt()
{
    const jint sdk = QJniObject::getStaticField<jint>("android/os/Build$VERSION", "SDK_INT");
    // The failure value 0 is lower than any real API level.
    return ok() ? sdk : 0;
}

AndroidBridge::Handle AndroidJniBridge::newFile(const QString &path)
{
    // The temporary made from the path lives until the whole expression ends, so its jstring is
    // valid during the constructor call.
    return keep(QJniObject("java/io/File", "(Ljava/lang/String;)V", QJniObject::fromString(path).object<jstring>()));
}

AndroidBridge::Handle AndroidJniBridge::applicationContext(Handle activity)
{
    return keep(get(activity).callObjectMethod("getApplicationContext", "()Landroid/content/Context;"));
}

AndroidBridge::Handle AndroidJniBridge::getUriForFile(Handle context, const QString &authority, Handle file)
{
    // FileProvider throws IllegalArgumentException for a file outside its configured paths; keep()
    // turns that into 0.
    return keep(QJniObject::callStaticObjectMethod(
        "androidx/core/content/FileProvider", "getUriForFile",
        "(Landroid/content/Context;Ljava/lang/String;Ljava/io/File;)Landroid/net/Uri;", get(context).object(),
        QJniObject::fromString(authority).object<jstring>(), get(file).object()));
}

AndroidBridge::Handle AndroidJniBridge::uriFromFile(Handle file)
{
    return keep(QJniObject::callStaticObjectMethod("android/net/Uri", "fromFile",
                                                   "(Ljava/io/File;)Landroid/net/Uri;", get(file).object()));
}

// Address and type go in one call because Intent's setData() and setType() each clear what the
// other set.
bool AndroidJniBridge::setDataAndType(Handle intent, Handle uri, const QString &mimeType)
{
    get(intent).callObjectMethod("setDataAndType", "(Landroid/net/Uri;Ljava/lang/String;)Landroid/content/Intent;",
                                 get(uri).object(), QJniObject::fromString(mimeType).object<jstring>());
    return ok();
}

bool AndroidJniBridge::startActivity(Handle activity, Handle intent)
{
    get(activity).callMethod<void>("startActivity", "(Landroid/content/Intent;)V", get(intent).object());
    // With no app to handle the intent, Java throws ActivityNotFoundException, and the result is
    // false.
    return ok();
}

bool AndroidJniBridge::setRequestedOrientation(Handle activity, int orientation)
{
    get(activity).callMethod<void>("setRequestedOrientation", "(I)V", jint(orientation));
    return ok();
}

// Drops the table's reference to the Java object; an unknown handle, 0 included, changes nothing.
void AndroidJniBridge::release(Handle object) { m_objects.remove(object); }

} // namespace tvx

#endif
