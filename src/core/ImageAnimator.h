#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QImage>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// A frame-by-frame animation in `im_Loading` at `TicksPerSecond` frames a
// second, whatever the frame rate: a slow frame shows several. It runs while
// the object carrying it is shown; each time it is shown again the time not
// yet spent starts from zero, the frame index carries on.
class ImageAnimator : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    // The layout gives the frames as pictures of the module; code may set `frames` itself.
    Q_PROPERTY(QList<QUrl> frames READ frameSources WRITE setFrameSources)
    Q_PROPERTY(int ticksPerSecond MEMBER TicksPerSecond)

public:
    explicit ImageAnimator(QObject *parent = nullptr);

    Image im_Loading{this, "im_Loading"};
    QList<QImage> frames;
    int ImageIndex = 0;
    int TicksPerSecond = 30;
    float _t = 0;

    void CodeToRun();
    void start() override;

    QList<QUrl> frameSources() const { return m_frameSources; }
    void setFrameSources(const QList<QUrl> &sources);

private:
    void update(double dt);
    bool isShown() const;
    QList<QUrl> m_frameSources;
    bool m_enabled = false;
};

} // namespace tvx
