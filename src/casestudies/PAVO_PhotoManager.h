#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QImage>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class PAVO_Generator;

// One photo slot of the submission screen: a tap offers the camera and the
// gallery; once it has a photo it shows it and stays ready.
class PAVO_PhotoManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    // The slot's number, set by the layout: 0, 1, 2 … in screen order.
    Q_PROPERTY(int photoIndex READ photoIndex WRITE setPhotoIndex)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(bool choosing READ isChoosing NOTIFY choosingChanged)

public:
    explicit PAVO_PhotoManager(QObject *parent = nullptr);

    Panel btnFromCamera{this, "btnFromCamera"};
    Panel btnFromLibrary{this, "btnFromLibrary"};
    QPointer<PAVO_Generator> parent;
    Image imPhotoContainer{this, "imPhotoContainer"};
    bool ready = false;
    int PhotoIndex = 0;

    void start() override;

    Q_INVOKABLE void ShowSourceSelection();
    Q_INVOKABLE void PrepareToTakePicture();
    Q_INVOKABLE void PrepareToTakeGetPictureFromLibrary();
    void SetPicture(const QImage &aPhoto);

    int photoIndex() const { return PhotoIndex; }
    void setPhotoIndex(int index) { PhotoIndex = index; }
    bool isReady() const { return ready; }
    bool isChoosing() const { return m_choosing; }

signals:
    void readyChanged();
    void choosingChanged();

private:
    void ShowSources(bool shown);
    bool m_choosing = false;
};

} // namespace tvx
