#pragma once

#include "DeviceServices.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvx {

// The camera of a device that has none (or no media library to drive it):
// it never starts.
class NoCamera : public CameraService
{
public:
    bool start() override { return false; }
    void stop() override {}
    QImage capture() override { return {}; }
};

// A camera for tests and the tour: every capture is a new generated frame.
class TestPatternCamera : public CameraService
{
public:
    explicit TestPatternCamera(QSize size = QSize(640, 480)) : m_size(size) {}
    bool start() override;
    void stop() override { m_running = false; }
    QImage capture() override;
    int framesTaken() const { return m_frame; }
    bool isRunning() const { return m_running; }

private:
    QSize m_size;
    int m_frame = 0;
    bool m_running = false;
};

// Saves PNGs into album folders under `root` (the desktop's pictures folder
// by default) and never replaces a picture already there: a taken name gets
// a number ("Image (2).png").
class FolderGallerySaver
{
public:
    explicit FolderGallerySaver(QString root = QString());
    // The path written, or none when nothing could be written.
    std::optional<QString> save(const QImage &image, const QString &album, const QString &fileName) const;
    QString root() const { return m_root; }

private:
    QString m_root;
};

// Hands a file dialog's answer to the waiting caller, once.
class PickerRelay : public QObject
{
    Q_OBJECT
public:
    PickerRelay(QObject *dialog, std::function<void(std::optional<QString>)> done);
public slots:
    void accepted();
    void rejected();

private:
    void finish(std::optional<QString> path);
    QObject *m_dialog;
    std::function<void(std::optional<QString>)> m_done;
};

// The desktop gallery: a file dialog to pick a picture, an album folder to save to.
class DesktopGalleryService : public GalleryService
{
public:
    explicit DesktopGalleryService(QString albumRoot = QString()) : m_saver(std::move(albumRoot)) {}
    // The dialog offers every picture type the app reads, the caller's first.
    PickPermission pickImage(const QString &title, const QString &mimeType,
                             std::function<void(std::optional<QString> path)> done) override;
    bool saveToAlbum(const QImage &image, const QString &album, const QString &fileName) override;

private:
    FolderGallerySaver m_saver;
    QPointer<QObject> m_dialog;
};

// A picker that answers with a fixed file (or none: cancelled), for tests and the tour.
class FixtureGalleryService : public GalleryService
{
public:
    FixtureGalleryService(std::optional<QString> answer, QString albumRoot)
        : m_answer(std::move(answer)), m_saver(std::move(albumRoot))
    {}
    PickPermission pickImage(const QString &title, const QString &mimeType,
                             std::function<void(std::optional<QString> path)> done) override
    {
        ++picks;
        lastTitle = title;
        lastMimeType = mimeType;
        if (permission != PickPermission::Denied)
            done(m_answer);
        return permission;
    }
    bool saveToAlbum(const QImage &image, const QString &album, const QString &fileName) override
    {
        return m_saver.save(image, album, fileName).has_value();
    }
    void setAnswer(std::optional<QString> answer) { m_answer = std::move(answer); }
    int picks = 0;
    QString lastTitle, lastMimeType;
    PickPermission permission = PickPermission::Granted;

private:
    std::optional<QString> m_answer;
    FolderGallerySaver m_saver;
};

// The camera and the gallery the screens use; the desktop ones by default.
class MediaServices
{
public:
    static CameraService &camera();
    static GalleryService &gallery();
    static void setCamera(std::unique_ptr<CameraService> camera);
    static void setGallery(std::unique_ptr<GalleryService> gallery);
    static void resetToDesktop();
};

} // namespace tvx
