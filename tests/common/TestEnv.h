#pragma once

#include "Runtime.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tvx::test {

// Per test: a temporary data folder and preference store, an empty log
// capture, the network reported reachable, and the default settings.
class TempEnv
{
public:
    TempEnv();
    ~TempEnv();
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    QString prefsFile() const { return m_dir.path() + QStringLiteral("/prefs.ini"); }
    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_dir;
};

// A temporary environment plus the QML engine and an offscreen window, for
// tests that open real screens. Frames are stepped by the test.
class ScreenEnv : public TempEnv
{
public:
    ScreenEnv();
    ~ScreenEnv();
    Runtime &runtime() { return *m_runtime; }

    // Opens `name` and steps until it is the active screen and has started.
    bool openScreen(const QString &name);
    // Lays the screens out at `size` without showing the window (a shown
    // window's textures outlive the test under LeakSanitizer).
    void layOutAt(QSize size);

private:
    std::unique_ptr<Runtime> m_runtime;
};

// A small file system mounted on `folder` (made when missing) and filled to
// its last block, for a full disk. Mounting needs the right to mount; where
// it is missing, mounted() is false and the caller skips.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool mounted() const { return m_mounted; }
    // Frees the space, writes `bytes` to `path` on it, and fills the rest again.
    bool writeBeforeFull(const QString &path, const QByteArray &bytes);
    QString folder() const { return m_folder; }

private:
    void fill();
    QString m_folder;
    bool m_mounted = false;
};

// A picture of one colour (ARGB, not premultiplied).
QImage solidImage(QColor colour, QSize size = QSize(4, 4));
// The same, encoded as `format` ("PNG", "JPG").
QByteArray pictureBytes(const char *format, QColor colour, QSize size = QSize(40, 30));

// Runs `n` frames of `dt` seconds, processing Qt events before each.
void stepFrames(int n, double dt = 1.0 / 60);
// Steps frames until `pred` holds (true) or `limit` frames have run (false).
// Sleeps a little between frames so that loopback transfers make progress.
bool stepUntil(const std::function<bool()> &pred, int limit = 10000, double dt = 1.0 / 60);

} // namespace tvx::test
