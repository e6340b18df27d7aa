/*
 * Runs the default camera into a sink and keeps the newest frame as an image, which capture()
 * hands out without waiting for the next one. start() builds camera, session and sink anew each
 * time, and stop() takes them down and forgets the image.
 */
#include "QtCamera.h"

#include "MediaLog.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace tvx {

QtCameraService::QtCameraService() = default;
QtCameraService::~QtCameraService() { stop(); }

bool QtCameraService::start()
{
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        media::log(QStringLiteral("No camera on this device"));
        return false;
    }
    m_camera = std::make_unique<QCamera>(device);
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // Frames arrive on the UI thread's event loop; only the latest is kept.
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(),
                     [this](const QVideoFrame &frame) { m_latest = frame.toImage(); });
    QObject::connect(m_camera.get(), &QCamera::errorOccurred, m_camera.get(),
                     [](QCamera::Error, const QString &text) { media::log(QStringLiteral("Camera: ") + text); });
    m_camera->start();
    return m_camera->error() == QCamera::NoError;
}

void QtCameraService::stop()
{
    if (m_camera)
        m_camera->stop();
    // The session refers to both the camera and the sink, so it goes before them.
    m_session.reset();
    m_sink.reset();
    m_camera.reset();
    m_latest = QImage();
}

// A null image until the first frame has arrived, and again after stop().
QImage QtCameraService::capture() { return m_latest.copy(); }

} // namespace tvx
