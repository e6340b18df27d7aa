#pragma once

#include "LocalizedScene.h"
#include "Task.h"
#include "UiHandles.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class CameraService;
class DialogPanel;
class PAVO_PhotoManager;

// The case-study submission screen: a description and one photo per slot,
// from the camera or the gallery, handed to the share sheet together.
class PAVO_Generator : public tvx::LocalizedScene
{
    Q_OBJECT
    // Its own QML name: the screen's file already names the type PAVO_Generator.
    QML_NAMED_ELEMENT(PAVOGeneratorController)
    // The camera panel's state, for its layout.
    Q_PROPERTY(CameraState cameraState READ cameraState NOTIFY cameraStateChanged)
    Q_PROPERTY(int photoIndex READ currentPhotoIndex NOTIFY cameraStateChanged)
    Q_PROPERTY(int minimumDescription READ minimumDescription CONSTANT)

public:
    enum class CameraState { Off, Starting, Live, Unavailable };
    Q_ENUM(CameraState)

    explicit PAVO_Generator(QObject *parent = nullptr);

    Image rawimage{this, "rawimage"};
    Image SelectedPhoto{this, "SelectedPhoto"};
    CameraService *webcamTexture = nullptr; // the running camera, while PhotoFrame is open
    int photoIndex = 0;
    Panel PhotoFrame{this, "PhotoFrame"};
    QList<QPointer<PAVO_PhotoManager>> PAVO_Photos;
    InputField txtDescription{this, "txtDescription"};
    Label txtCameraStatus{this, "txtCameraStatus"};
    // Without a program to send from: the maker's address to send to, and the photos' folder.
    Panel pnNoMailProgram{this, "pnNoMailProgram"};
    Label txtMakerAddress{this, "txtMakerAddress"};
    Label txtPhotoFolder{this, "txtPhotoFolder"};
    Label txtNoMailStatus{this, "txtNoMailStatus"};

    static constexpr int kMinimumDescription = 10;

    void start() override;

    Q_INVOKABLE void PrepareToTakePicture(int aPhotoIndex);
    Q_INVOKABLE void PrepareToSelectPicture(int aPhotoIndex);
    Q_INVOKABLE void TakePicture();
    Q_INVOKABLE void CloseCamera();
    Task TakePhoto();
    void PickImage(int maxSize);
    static QImage MakeTextureReadable(const QImage &texture);
    bool SaveTextureToDeviceAndGallery(const QImage &photo);
    Q_INVOKABLE void SharePAVO();
    Q_INVOKABLE void CopyMakerAddress();
    Q_INVOKABLE void OpenPhotoFolder();
    void ShowInCompleteText();
    void ShowInCompletePhotos(int aPhotoIndex);
    Q_INVOKABLE void GoHome();

    // data folder / "tempPAVO" / slot + ".png"
    static std::optional<QString> PhotoPath(int aPhotoIndex);
    CameraState cameraState() const { return m_cameraState; }
    int currentPhotoIndex() const { return photoIndex; }
    static int minimumDescription() { return kMinimumDescription; }
    // Labels that were hidden at the last relabelling (a slot's sources).
    void Relabel() { ApplyLocalization(); }

signals:
    void cameraStateChanged();

private:
    void OnImagePicked(std::optional<QString> path, int maxSize);
    void GivePhoto(const QImage &photo);
    void Tell(const QString &key, const QString &fallback, const QString &detail = QString());
    static QString PhotoFolder();
    void setCameraState(CameraState state);
    void ShowPreview();
    DialogPanel *dialog() const;

    CameraState m_cameraState = CameraState::Off;
};

} // namespace tvx
