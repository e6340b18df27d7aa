/*
 * Routes a photo from the camera or the gallery into a PNG file and then into its slot, and later
 * shares those files with the description. Both routes end in GivePhoto, and photoIndex names the
 * slot that waits for the result. start() has to run first, as it links the slots to this screen
 * and sorts them. webcamTexture doubles as the sign that the camera runs: the per-frame preview
 * and the delayed shot both check it. If sharing is not possible, a panel offers the address and
 * the photo folder instead.
 */
#include "PAVO_Generator.h"

#include "Camera.h"
#include "DataFolder.h"
#include "DeviceServices.h"
#include "DialogPanel.h"
#include "FrameLoop.h"
#include "Log.h"
#include "PAVO_PhotoManager.h"
#include "Screens.h"
#include "Settings.h"
#include "TextLookup.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QUrl>

#include <algorithm>

namespace tvx {

namespace {
// Slots show a photo at about this size; the file keeps it whole.
constexpr int kSlotPictureSide = 720;

QImage forSlot(const QImage &photo)
{
    // Smaller photos are not enlarged. A 4000 by 3000 photo becomes 720 by 540, its longer side
    // setting the scale.
    if (photo.width() <= kSlotPictureSide && photo.height() <= kSlotPictureSide)
        return photo;
    return photo.scaled(kSlotPictureSide, kSlotPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
} // namespace

PAVO_Generator::PAVO_Generator(QObject *parent) : LocalizedScene(parent) {}

void PAVO_Generator::start()
{
    Init();
    PhotoFrame.setActive(false);
    PAVO_Photos.clear();
    if (scope()) {
        for (Controller *c : controllersUnder(scope()))
            if (auto *slot = qobject_cast<PAVO_PhotoManager *>(c)) {
                // Without this link a slot's buttons do nothing, because it reaches the camera and
                // gallery through it.
                slot->parent = this;
                PAVO_Photos.append(slot);
            }
    }
    // The sorted order carries through to SharePAVO: the lowest missing slot is reported first and
    // the files are attached in slot order.
    std::sort(PAVO_Photos.begin(), PAVO_Photos.end(),
              [](const auto &a, const auto &b) { return a->PhotoIndex < b->PhotoIndex; });
    // The camera preview follows the live picture frame by frame.
    FrameLoop::instance().addUpdate(this, [this](double) { ShowPreview(); });
    ApplyLocalization();
}

DialogPanel *PAVO_Generator::dialog() const
{
    return scope() ? componentOf<DialogPanel>(findNamed(scope(), QStringLiteral("pnDialog"))) : nullptr;
}

void PAVO_Generator::Tell(const QString &key, const QString &fallback, const QString &detail)
{
    // The detail replaces "{0}" where the text has one: "Photo {0} is missing." with "2" gives
    // "Photo 2 is missing." A text without the placeholder gets the detail on a new line, so a
    // translation that lacks it still shows the detail.
    QString text = textOr(key, fallback);
    if (text.contains(QStringLiteral("{0}")))
        text.replace(QStringLiteral("{0}"), detail);
    else if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    if (DialogPanel *panel = dialog())
        panel->ShowMessage(text);
    else
        Log::write(QStringLiteral("No dialog for: ") + text);
}

void PAVO_Generator::setCameraState(CameraState state)
{
    // ShowPreview asks for Live on each frame that has a picture; this check keeps the signal to
    // real changes.
    if (m_cameraState == state)
        return;
    m_cameraState = state;
    emit cameraStateChanged();
    if (state == CameraState::Unavailable)
        txtCameraStatus.setText(GetLocalizationForKey(QStringLiteral("lblPAVONoCamera")));
    else if (state == CameraState::Starting)
        txtCameraStatus.setText(GetLocalizationForKey(QStringLiteral("lblPAVOCameraStarting")));
}

void PAVO_Generator::PrepareToTakePicture(int aPhotoIndex)
{
    // Kept until the photo is ready, since GivePhoto takes both the file name and the slot from
    // it.
    photoIndex = aPhotoIndex;
    CameraService &camera = MediaServices::camera();
    // Clears the last picture, which would otherwise stand in the panel until the first new frame.
    rawimage.setSprite(QImage());
    PhotoFrame.setActive(true);
    if (camera.start()) {
        webcamTexture = &camera;
        setCameraState(CameraState::Starting);
        // Shows a frame at once if the camera already has one; otherwise the frame loop brings it
        // later.
        ShowPreview();
    } else {
        // No camera, or it was refused: the gallery still works from the panel.
        webcamTexture = nullptr;
        setCameraState(CameraState::Unavailable);
    }
    ApplyLocalization();
}

void PAVO_Generator::ShowPreview()
{
    // The frame loop calls this even while the panel is closed, so a null camera is the normal
    // case here.
    if (!webcamTexture)
        return;
    const QImage frame = webcamTexture->capture();
    // A camera that has just started may have no frame yet. The state then stays Starting, and the
    // first real frame turns it to Live.
    if (frame.isNull())
        return;
    rawimage.setSprite(frame);
    setCameraState(CameraState::Live);
}

void PAVO_Generator::CloseCamera()
{
    // May be null when the camera was unavailable; the panel is then closed in the same way.
    if (webcamTexture)
        webcamTexture->stop();
    webcamTexture = nullptr;
    setCameraState(CameraState::Off);
    rawimage.setSprite(QImage());
    PhotoFrame.setActive(false);
}

void PAVO_Generator::TakePicture()
{
    if (webcamTexture)
        startTask(this, TakePhoto());
}

Task PAVO_Generator::TakePhoto()
{
    co_await endOfFrame();
    // The panel can be closed during the wait, which clears the pointer, so TakePicture's check
    // does not hold here any more.
    if (!webcamTexture)
        co_return;
    // Taken before CloseCamera, which stops the camera and drops the pointer. Converting a null
    // image gives a null image, so the check below still catches a missing frame.
    const QImage picture = webcamTexture->capture().convertToFormat(QImage::Format_RGBA8888);
    if (picture.isNull())
        co_return; // no frame yet: the panel stays open
    CloseCamera();
    GivePhoto(picture);
}

void PAVO_Generator::PrepareToSelectPicture(int aPhotoIndex)
{
    photoIndex = aPhotoIndex;
    // A value of zero or less means no size limit, so the picked picture is read at full size.
    PickImage(-1);
}

void PAVO_Generator::PickImage(int maxSize)
{
    // The answer may come after the screen is gone; the guarded pointer is then null and the path
    // is dropped.
    QPointer<PAVO_Generator> self(this);
    const PickPermission permission = MediaServices::gallery().pickImage(
        QStringLiteral("Select a PNG image"), QStringLiteral("image/png"), [self, maxSize](std::optional<QString> path) {
            if (self)
                self->OnImagePicked(std::move(path), maxSize);
        });
    Log::write(QStringLiteral("Permission result: ") + permissionName(permission));
}

void PAVO_Generator::OnImagePicked(std::optional<QString> path, int maxSize)
{
    Log::write(QStringLiteral("Image path: ") + path.value_or(QString()));
    // Without a path there is nothing to load, and an open camera panel stays as it is.
    if (!path || path->isEmpty())
        return;
    QImageReader reader(*path);
    // Applies the rotation noted in the file to the pixels themselves, so the PNG written later
    // stands upright.
    reader.setAutoTransform(true);
    // Scales while decoding, which avoids holding the full picture in memory. With maxSize 1000, a
    // 4000 by 3000 picture is read as 1000 by 750; smaller ones are left alone.
    if (maxSize > 0 && reader.size().isValid() && qMax(reader.size().width(), reader.size().height()) > maxSize)
        reader.setScaledSize(reader.size().scaled(maxSize, maxSize, Qt::KeepAspectRatio));
    const QImage loaded = reader.read();
    if (loaded.isNull()) {
        Log::write(QStringLiteral("Couldn't load texture from ") + *path);
        Tell(QStringLiteral("lblPAVOPhotoUnreadable"), QStringLiteral("This picture could not be opened."));
        return;
    }
    // Done only after the picture was read, so an unreadable file leaves the camera panel open for
    // another try.
    if (PhotoFrame.isActive())
        CloseCamera();
    GivePhoto(MakeTextureReadable(loaded));
}

QImage PAVO_Generator::MakeTextureReadable(const QImage &texture)
{
    return texture.convertToFormat(QImage::Format_RGBA8888);
}

void PAVO_Generator::GivePhoto(const QImage &photo)
{
    // The file comes before the slot: SetPicture marks the slot ready, and SharePAVO takes ready
    // to mean that a file is there to attach.
    if (!SaveTextureToDeviceAndGallery(photo)) {
        // A slot without its file would send nothing for it.
        Tell(QStringLiteral("lblPAVOPhotoNotSaved"), QStringLiteral("The photo could not be stored."));
        return;
    }
    for (const auto &slot : std::as_const(PAVO_Photos))
        if (slot && slot->PhotoIndex == photoIndex)
            slot->SetPicture(forSlot(photo));
    PhotoFrame.setActive(false);
}

std::optional<QString> PAVO_Generator::PhotoPath(int aPhotoIndex)
{
    // The name depends on the slot number alone, so a retake goes to the same path and SharePAVO
    // can find the file again without storing it.
    return DataFolder::path({QStringLiteral("tempPAVO"), QString::number(aPhotoIndex) + QStringLiteral(".png")});
}

bool PAVO_Generator::SaveTextureToDeviceAndGallery(const QImage &photo)
{
    const std::optional<QString> path = PhotoPath(photoIndex);
    if (!path)
        return false;
    DataFolder::ensureFolder(QFileInfo(*path).absolutePath());
    // The PNG is built in memory first, so a failed encoding never reaches the file: the second
    // half of the condition below is then skipped.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!photo.save(&buffer, "PNG") || !DataFolder::writeBytes(*path, png)) {
        Log::write(QStringLiteral("Could not store the photo ") + *path);
        return false;
    }
    // The album copy is an extra. Its failure is logged but does not fail the save, because
    // sharing uses the file in the data folder.
    if (!MediaServices::gallery().saveToAlbum(photo, QStringLiteral("GalleryTest"), QStringLiteral("Image.png")))
        Log::write(QStringLiteral("The photo was not copied to the gallery"));
    return true;
}

void PAVO_Generator::SharePAVO()
{
    const QString text = txtDescription.text();
    // Spaces count too: nine characters stop here, ten go on.
    if (text.size() < kMinimumDescription) {
        ShowInCompleteText();
        return;
    }
    QStringList files;
    for (const auto &slot : std::as_const(PAVO_Photos)) {
        if (!slot)
            continue;
        // The first slot without a photo ends the attempt, so the user sees one message at a time
        // and nothing is shared incomplete.
        if (!slot->ready) {
            ShowInCompletePhotos(slot->PhotoIndex);
            return;
        }
        files.append(PhotoPath(slot->PhotoIndex).value_or(QString()));
    }
    if (DeviceServices::shareSheet().share(text, QStringLiteral("New PAVO Submitted"), files)) {
        Tell(QStringLiteral("lblPAVOShared"), QStringLiteral("Your case study has been handed on for sending."));
        return;
    }
    // No way to send from here: whom to send the photos to, and where they are.
    Log::write(QStringLiteral("No program to send the case study from"));
    txtMakerAddress.setText(Settings::instance().text(QStringLiteral("MakerContactEmail")).trimmed());
    txtPhotoFolder.setText(textOr(QStringLiteral("lblPAVOPhotosSavedIn"), QStringLiteral("Your photos are saved in this folder:"))
                           + QLatin1Char('\n') + QDir::toNativeSeparators(PhotoFolder()));
    // Removes a message left from an earlier use of the panel's buttons.
    txtNoMailStatus.setText(QString());
    pnNoMailProgram.setActive(true);
    ApplyLocalization(); // the panel's labels were hidden until now
}

// Slot 0 only serves to get the folder, which all slots share; its file need not exist.
QString PAVO_Generator::PhotoFolder() { return QFileInfo(PhotoPath(0).value_or(QString())).absolutePath(); }

void PAVO_Generator::CopyMakerAddress()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(txtMakerAddress.text());
    txtNoMailStatus.setText(textOr(QStringLiteral("lblPAVOAddressCopied"), QStringLiteral("The address was copied.")));
}

void PAVO_Generator::OpenPhotoFolder()
{
    const QString folder = PhotoFolder();
    // The opener takes an address, so the path is turned into a file URL, which also takes care of
    // spaces and drive letters.
    if (DeviceServices::urlOpener().open(QUrl::fromLocalFile(folder).toString())) {
        txtNoMailStatus.setText(QString());
        return;
    }
    txtNoMailStatus.setText(textOr(QStringLiteral("lblPAVOFolderNotOpened"),
                                 QStringLiteral("The folder could not be opened on this device.")));
}

void PAVO_Generator::ShowInCompleteText()
{
    Log::write(QStringLiteral("Missing Information "));
    Tell(QStringLiteral("lblPAVODescriptionTooShort"), QStringLiteral("Please describe the repair in at least 10 characters."));
}

void PAVO_Generator::ShowInCompletePhotos(int aPhotoIndex)
{
    // The log keeps the number counted from 0, the message adds one: slot 1 is logged as 1 and
    // shown as "Photo 2".
    Log::write(QStringLiteral("Missing Picture ") + QString::number(aPhotoIndex));
    // Slots are numbered from 1 for the user.
    Tell(QStringLiteral("lblPAVOPhotoMissing"), QStringLiteral("Photo {0} is missing."), QString::number(aPhotoIndex + 1));
}

void PAVO_Generator::GoHome() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

} // namespace tvx
