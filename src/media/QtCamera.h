#pragma once

#include "DeviceServices.h"

#include <QImage>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace tvx {

// The device's default camera through Qt Multimedia: a capture session into
// a video sink whose latest frame `capture` hands out. `start` is false when
// the device has no camera; a camera refused later gives no frames.
class QtCameraService : public CameraService
{
public:
    QtCameraService();
    ~QtCameraService() override;
    bool start() override;
    void stop() override;
    QImage capture() override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    QImage m_latest;
};

} // namespace tvx
