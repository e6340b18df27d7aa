/*
 * Supplies the cameras and the galleries behind the app's picture features, for desktop use and
 * for tests. Callers reach them through MediaServices, which keeps one camera and one gallery in a
 * shared static and lets either be replaced. A pick opens a QML file dialog, and PickerRelay
 * carries its answer back to the caller's callback after pickImage has returned. A save goes
 * through FolderGallerySaver, which writes a temporary PNG in the album and then renames it to a
 * free name.
 */
#include "Camera.h"

#include "Log.h"
#include "MediaLibrary.h"
#include "Screens.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QQuickWindow>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace tvx {

// The frame count is left alone, so numbering carries on after a stop and a new start.
bool TestPatternCamera::start()
{
    m_running = true;
    return true;
}

// A null image means the camera is not running; such a call does not use up a frame number.
QImage TestPatternCamera::capture()
{
    if (!m_running)
        return {};
    ++m_frame;
    // A sky, a machine part and a frame counter: each frame differs.
    QImage frame(m_size, QImage::Format_RGB32);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, m_size.height());
    sky.setColorAt(0, QColor(70, 110, 150));
    sky.setColorAt(1, QColor(200, 210, 220));
    p.fillRect(frame.rect(), sky);
    const int w = m_size.width(), h = m_size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 95, 105));
    // The panel's middle lies at 0.35 + 0.45 / 2 = 0.575 of the height, which is where the disc
    // below is centred.
    p.drawRoundedRect(QRectF(w * 0.15, h * 0.35, w * 0.7, h * 0.45), 18, 18);
    p.setBrush(QColor(0, 60, 113));
    p.drawEllipse(QPointF(w * 0.5, h * 0.575), h * 0.16, h * 0.16);
    // The dot moves 0.35 radians a frame, about 18 frames to a turn. At a height of 480 it circles
    // 48 pixels from the centre with a radius of about 19, so it stays within the disc's radius of
    // about 77.
    const double angle = m_frame * 0.35;
    p.setBrush(QColor(242, 169, 0));
    p.drawEllipse(QPointF(w * 0.5 + std::cos(angle) * h * 0.1, h * 0.575 + std::sin(angle) * h * 0.1), h * 0.04,
                  h * 0.04);
    p.setPen(Qt::white);
    QFont f = p.font();
    // A height of 480 gives 30 pixel text; below 160 the floor of 10 takes over.
    f.setPixelSize(qMax(10, h / 16));
    p.setFont(f);
    p.drawText(QRectF(0, h * 0.85, w, h * 0.12), Qt::AlignCenter, QStringLiteral("TEST CAMERA  #%1").arg(m_frame));
    return frame;
}

FolderGallerySaver::FolderGallerySaver(QString root) : m_root(std::move(root))
{
    if (m_root.isEmpty())
        m_root = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

std::optional<QString> FolderGallerySaver::save(const QImage &image, const QString &album,
                                                const QString &fileName) const
{
    // A slash in either name would lead into another folder, so the save is refused before
    // anything is created.
    if (image.isNull() || album.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('/'))) {
        Log::write(QStringLiteral("Nothing saved to the gallery"));
        return std::nullopt;
    }
    const QString folder = m_root + QLatin1Char('/') + album;
    if (!QDir().mkpath(folder)) {
        Log::write(QStringLiteral("Gallery album not writable: ") + folder);
        return std::nullopt;
    }
    // The temporary file sits in the album itself, so the later rename stays in one folder and the
    // final name never shows a half-written picture. On an early return the destructor of temp
    // deletes it.
    QTemporaryFile temp(folder + QStringLiteral("/.saving-XXXXXX"));
    // The flush brings out write errors still waiting in the buffer before the file gets its final
    // name.
    if (!temp.open() || !image.save(&temp, "PNG") || !temp.flush()) {
        Log::write(QStringLiteral("Could not write to the gallery album ") + folder);
        return std::nullopt;
    }
    const QFileInfo name(fileName);
    // A rename onto a taken name fails instead of replacing the earlier picture.
    for (int n = 1; n < 10000; ++n) {
        // "Image.png" is tried first, then "Image (2).png", "Image (3).png" and so on up to 9999.
        // completeBaseName keeps inner dots, so "a.b.png" becomes "a.b (2).png".
        const QString candidate = folder + QLatin1Char('/')
                                  + (n == 1 ? fileName
                                            : QStringLiteral("%1 (%2).%3").arg(name.completeBaseName()).arg(n).arg(name.suffix()));
        if (QFileInfo::exists(candidate))
            continue;
        // If the name is taken between the check and this call, the rename fails and the loop
        // tries the next number.
        if (temp.rename(candidate)) {
            // The object follows its file to the new name, so with auto-remove still on its
            // destructor would delete the saved picture.
            temp.setAutoRemove(false);
            return candidate;
        }
    }
    Log::write(QStringLiteral("No free name in the gallery album ") + folder);
    return std::nullopt;
}

// As a child of the dialog the relay is deleted together with it, so nobody else has to own it.
PickerRelay::PickerRelay(QObject *dialog, std::function<void(std::optional<QString>)> done)
    : QObject(dialog), m_dialog(dialog), m_done(std::move(done))
{}

void PickerRelay::accepted()
{
    // An address that is not a local file has no path to hand over and is answered like a
    // cancelled dialog.
    const QUrl file = m_dialog->property("selectedFile").toUrl();
    finish(file.isLocalFile() ? std::optional<QString>(file.toLocalFile()) : std::nullopt);
}

void PickerRelay::rejected() { finish(std::nullopt); }

void PickerRelay::finish(std::optional<QString> path)
{
    // Taking the callback out first means a second signal finds nothing to call. deleteLater waits
    // for the event loop, so the dialog and this relay still exist while done runs.
    auto done = std::exchange(m_done, nullptr);
    m_dialog->deleteLater();
    if (done)
        done(std::move(path));
}

QString permissionName(PickPermission permission)
{
    switch (permission) {
    case PickPermission::Granted:
        return QStringLiteral("Granted");
    case PickPermission::Denied:
        return QStringLiteral("Denied");
    case PickPermission::NotNeeded:
        break;
    }
    return QStringLiteral("Not needed");
}

namespace {

// "Pictures (*.png *.jpg ...)" of every type the app can read, then the
// caller's own type on its own.
QStringList pictureFilters(const QString &mimeType)
{
    // Types can share a pattern, hence the check for duplicates. An unknown mimeType, or one
    // without patterns, adds no entry of its own and leaves just the combined one.
    const QMimeDatabase types;
    QStringList all;
    for (const QByteArray &name : QImageReader::supportedMimeTypes())
        for (const QString &pattern : types.mimeTypeForName(QString::fromLatin1(name)).globPatterns())
            if (!all.contains(pattern))
                all.append(pattern);
    QStringList filters;
    if (!all.isEmpty())
        filters.append(QStringLiteral("Pictures (") + all.join(QLatin1Char(' ')) + QLatin1Char(')'));
    const QMimeType wanted = types.mimeTypeForName(mimeType);
    if (wanted.isValid() && !wanted.globPatterns().isEmpty())
        filters.append(wanted.filterString());
    return filters;
}

} // namespace

// The callback runs exactly once per answered request: at once with no path when no dialog can be
// shown, otherwise when the dialog is accepted or rejected.
PickPermission DesktopGalleryService::pickImage(const QString &title, const QString &mimeType,
                                                std::function<void(std::optional<QString> path)> done)
{
    // A file dialog reads the user's own files: no permission to ask for.
    QQmlEngine *engine = Screens::instance().engine();
    QQuickItem *container = Screens::instance().container();
    // m_dialog is a QPointer and turns null when the dialog is destroyed, so one dialog at a time
    // is open and a request made meanwhile is answered with no path.
    if (!engine || !container || m_dialog) {
        done(std::nullopt);
        return PickPermission::NotNeeded;
    }
    QQmlComponent component(engine);
    component.setData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Dialogs\n"
                                        "FileDialog { fileMode: FileDialog.OpenFile }"),
                      QUrl(QStringLiteral("qrc:/Tervoxa/platform/GalleryPicker.qml")));
    QObject *dialog = component.create();
    if (!dialog) {
        Log::write(QStringLiteral("No file dialog: ") + component.errorString().trimmed());
        done(std::nullopt);
        return PickPermission::NotNeeded;
    }
    dialog->setProperty("title", title);
    dialog->setProperty("nameFilters", pictureFilters(mimeType));
    // create() leaves ownership to the caller; with this parent the dialog also goes away when the
    // container does.
    dialog->setParent(container);
    dialog->setProperty("parentWindow", QVariant::fromValue(container->window()));
    m_dialog = dialog;
    auto *relay = new PickerRelay(dialog, std::move(done));
    // The dialog's type exists only in QML, so its signals and its open method are reached by name
    // at run time.
    QObject::connect(dialog, SIGNAL(accepted()), relay, SLOT(accepted()));
    QObject::connect(dialog, SIGNAL(rejected()), relay, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
    return PickPermission::NotNeeded;
}

bool DesktopGalleryService::saveToAlbum(const QImage &image, const QString &album, const QString &fileName)
{
    return m_saver.save(image, album, fileName).has_value();
}

namespace {

// Without the media library the device has no camera to offer.
std::unique_ptr<CameraService> deviceCamera()
{
    MediaLibrary *library = MediaLibrary::get();
    std::unique_ptr<CameraService> camera = library ? library->makeCamera() : nullptr;
    return camera ? std::move(camera) : std::make_unique<NoCamera>();
}

struct MediaState
{
    std::unique_ptr<CameraService> camera; // made when first asked for: it loads the media library
    std::unique_ptr<GalleryService> gallery = std::make_unique<DesktopGalleryService>();
};

MediaState &media()
{
    // Built at the first use, so the services do not depend on the order in which other statics
    // are initialised.
    static MediaState s;
    return s;
}

} // namespace

CameraService &MediaServices::camera()
{
    // An empty pointer means "not made yet". After setCamera with null or resetToDesktop, the next
    // call asks for the device's camera again.
    if (!media().camera)
        media().camera = deviceCamera();
    return *media().camera;
}

GalleryService &MediaServices::gallery() { return *media().gallery; }
// Replacing a service destroys the previous one, so a reference taken earlier from camera() or
// gallery() must not be kept across these calls.
void MediaServices::setCamera(std::unique_ptr<CameraService> camera) { media().camera = std::move(camera); }
void MediaServices::setGallery(std::unique_ptr<GalleryService> gallery) { media().gallery = std::move(gallery); }

void MediaServices::resetToDesktop()
{
    // The camera is just dropped, which keeps the media library from being loaded until somebody
    // asks for a camera.
    media().camera.reset();
    media().gallery = std::make_unique<DesktopGalleryService>();
}

} // namespace tvx
