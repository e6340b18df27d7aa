/*
 * Prepares the process-wide state that tests share with the app, and drives the app's frames by
 * hand. The plain environment points the singletons at a temporary folder; the screen environment
 * builds a runtime over the same paths and drops it first on the way out. The stepping helpers
 * alternate Qt event processing with single frames, so frames advance when a test asks. A small
 * mounted tmpfs, filled until writes fail, gives tests a full disk.
 */
#include "TestEnv.h"

#include "Controller.h"
#include "DataFolder.h"
#include "DeviceServices.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "Screens.h"

#include <QQuickItem>
#include <QQuickWindow>
#include "Settings.h"
#include "UserNotice.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/mount.h>

// A statically linked QML module needs this reference: without it the linker can leave the plugin
// out, and importing the module fails.
Q_IMPORT_QML_PLUGIN(TervoxaPlugin)

namespace tvx::test {

TempEnv::TempEnv()
{
    Settings::instance().load();
    DataFolder::setRoot(dataDir());
    PreferenceStore::instance().open(prefsFile());
    Reachability::setOverride(true);
    Log::setStderrEnabled(qEnvironmentVariableIsSet("TERVOXA_TEST_LOG"));
    Log::setCaptureLimit(-1);
    resetUserFailures();
    // Cleared after the steps above, so that what they log does not count towards the test.
    Log::clearCapture();
    Controller::clearBindingErrors();
    DeviceServices::resetToDesktop();
}

// The temporary folder is a member and goes only after this body, so frames and transfers are
// stopped while their files still exist.
TempEnv::~TempEnv()
{
    FrameLoop::instance().reset();
    Http::cancelAll();
    Reachability::setOverride(std::nullopt);
}

ScreenEnv::ScreenEnv()
{
    RuntimeOptions options;
    options.dataDir = dataDir();
    options.prefsFile = prefsFile();
    options.realTime = false;
    m_runtime = std::make_unique<Runtime>(options);
    Reachability::setOverride(true);
}

// The runtime ends here, before the base destructor resets the frame loop and the folder is
// removed.
ScreenEnv::~ScreenEnv() { m_runtime.reset(); }

void ScreenEnv::layOutAt(QSize size)
{
    // A window that is not shown gets no resize event: its content item,
    // which holds the screens, is sized by hand.
    m_runtime->window().resize(size);
    m_runtime->container()->setSize(QSizeF(size));
}

bool ScreenEnv::openScreen(const QString &name)
{
    Screens::instance().open(name);
    stepFrames(2);
    return Screens::instance().activeScreenName() == name;
}

namespace {
// What the app's event loop does between frames, deferred deletes included.
void processEvents()
{
    QCoreApplication::processEvents();
    // Outside a running event loop, processEvents() alone does not carry out deleteLater(), so
    // deferred deletes are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

QImage solidImage(QColor colour, QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

QByteArray pictureBytes(const char *format, QColor colour, QSize size)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    solidImage(colour, size).save(&buffer, format);
    return out;
}

void stepFrames(int n, double dt)
{
    for (int i = 0; i < n; ++i) {
        processEvents();
        FrameLoop::instance().runFrame(dt);
    }
    // One more pass than there are frames, for the events that the last frame posted.
    processEvents();
}

// A condition that already holds runs no frame. `pred` is called up to twice per round and once
// more at the end, so it should have no side effects. The sleep is skipped once it holds.
bool stepUntil(const std::function<bool()> &pred, int limit, double dt)
{
    for (int i = 0; i < limit; ++i) {
        if (pred())
            return true;
        processEvents();
        FrameLoop::instance().runFrame(dt);
        if (!pred())
            QThread::usleep(500);
    }
    return pred();
}


FullDisk::FullDisk(const QString &folder) : m_folder(folder)
{
    QDir().mkpath(folder);
    m_mounted = ::mount("tvx-full", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") == 0;
    if (m_mounted)
        fill();
}

FullDisk::~FullDisk()
{
    // A detached unmount succeeds even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void FullDisk::fill()
{
    QFile f(m_folder + QStringLiteral("/.fill"));
    // Unbuffered, so that each write reaches the file system at once and its result tells whether
    // space was left.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (f.write(block) == block.size()) {
    }
    // The last blocks a page at a time, then byte by byte, to the very end.
    while (f.write(block.left(512)) == 512) {
    }
    while (f.write("f", 1) == 1) {
    }
}

bool FullDisk::writeBeforeFull(const QString &path, const QByteArray &bytes)
{
    // Only the filler is removed; files written earlier stay and keep their space.
    QFile::remove(m_folder + QStringLiteral("/.fill"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // The flush pushes out QFile's buffer, so that running out of space shows in the result.
    const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    f.close();
    fill();
    return written;
}

} // namespace tvx::test
