#pragma once

// A small typed view of the Android activity interface, just what the PDF
// view request and the video player's screen orientation need. Objects live
// in the bridge and are named by handles; 0 means "none" (the call failed).
// The Android build talks to the Java side through JNI; the desktop build
// records the calls and hands the file to the desktop's PDF handler when the
// activity is started.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace tvx {

class AndroidBridge
{
public:
    using Handle = int;

    virtual ~AndroidBridge() = default;

    virtual Handle newIntent() = 0;                         // new android.content.Intent
    virtual Handle currentActivity() = 0;
    virtual bool addFlags(Handle intent, const QString &intentFlag) = 0;    // a static field of Intent
    virtual bool setAction(Handle intent, const QString &intentAction) = 0; // a static field of Intent
    virtual int sdkInt() = 0;                               // android.os.Build$VERSION.SDK_INT
    virtual Handle newFile(const QString &path) = 0;        // new java.io.File
    virtual Handle applicationContext(Handle activity) = 0;
    // The share component's file provider: getUriForFile(context, authority, file).
    virtual Handle getUriForFile(Handle context, const QString &authority, Handle file) = 0;
    virtual Handle uriFromFile(Handle file) = 0;            // android.net.Uri.fromFile
    virtual bool setDataAndType(Handle intent, Handle uri, const QString &mimeType) = 0;
    virtual bool startActivity(Handle activity, Handle intent) = 0;
    // Activity.setRequestedOrientation with an ActivityInfo SCREEN_ORIENTATION_ value.
    virtual bool setRequestedOrientation(Handle activity, int orientation) = 0;
    virtual void release(Handle object) = 0;

    // The bridge in use: the JNI one on Android, DesktopAndroidBridge elsewhere.
    static AndroidBridge &instance();
    static void setInstance(std::unique_ptr<AndroidBridge> bridge); // null: back to the default
};

// Records every call as one line ("newIntent", "addFlags FLAG_GRANT_READ_URI_PERMISSION", ...)
// and keeps what each handle stands for. `failAt` makes the named call fail.
class RecordingAndroidBridge : public AndroidBridge
{
public:
    explicit RecordingAndroidBridge(int sdk = 24) : sdk(sdk) {}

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

    // What a handle stands for, e.g. "Intent", "File /data/x.pdf",
    // "content://tervoxa_authorities/x.pdf"; empty for an unknown handle.
    QString describe(Handle object) const { return objects.value(object); }
    // The file behind a file or address handle.
    QString fileOf(Handle object) const { return files.value(object); }
    QStringList liveObjects() const { return objects.values(); }

    int sdk;
    QString failAt;
    QStringList calls;
    QHash<Handle, QString> intentData; // intent -> "address|type"
    QHash<Handle, Handle> intentUri;

protected:
    bool fails(const QString &call) const { return call == failAt; }
    Handle make(const QString &what, const QString &file = QString());

private:
    Handle m_next = 1;
    QHash<Handle, QString> objects;
    QHash<Handle, QString> files;
};

// The desktop stand-in: the Android steps run as on a device, and starting
// the activity shows the file with the desktop's PDF view request.
class DesktopAndroidBridge : public RecordingAndroidBridge
{
public:
    Handle newIntent() override; // forgets the calls of the previous request
    bool startActivity(Handle activity, Handle intent) override;
};

} // namespace tvx
