/*
 * Declares the bridge used in Android builds; elsewhere the header is empty but for its Qt
 * include. keep() puts a Java object in the table, get() reads it back by handle and release()
 * drops it.
 */
#pragma once

#include <QtGlobal>

#ifdef Q_OS_ANDROID

#include "AndroidBridge.h"

#include <QHash>
#include <QJniObject>

namespace tvx {

// The Android activity interface through JNI. Kept plain: one Java call per
// operation, objects held until released.
class AndroidJniBridge : public AndroidBridge
{
public:
    Handle newIntent() override;
    Handle currentActivity() override;
    bool addFlags(Handle intent, const QString &intentFlag) override;
    bool setAction(Handle intent, const QString &intentAction) override;
    int sdkInt() override;
    Handle newFile(const QString &path) override;
    Handle applicationContext(Handle activity) override;
    Handle getUriForFile(Handle context, const QString &authority, Handle file) override;
    Handle uriFromFile(Handle file) override;
    bool setDataAndType(Handle intent, Handle uri, const QString &mimeType) override;
    bool startActivity(Handle activity, Handle intent) override;
    bool setRequestedOrientation(Handle activity, int orientation) override;
    void release(Handle object) override;

private:
    // Stores nothing and gives 0 when the object is invalid or a Java exception was pending.
    Handle keep(const QJniObject &object);
    // An unknown handle gives a default QJniObject, which is not valid.
    QJniObject get(Handle object) const { return m_objects.value(object); }

    // Starts at 1, as 0 means "none".
    Handle m_next = 1;
    QHash<Handle, QJniObject> m_objects;
};

} // namespace tvx

#endif
