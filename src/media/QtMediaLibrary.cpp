/*
 * Implements the media interfaces with Qt Multimedia and exports the one C function through which
 * the app gets them. The app passes its log function in and receives a library object, which then
 * makes surfaces, players and cameras. A surface owns the sink and audio output that a player is
 * given as plain pointers, so it has to outlive that player.
 */
#include "DesktopVideoPlayer.h"
#include "MediaLibrary.h"
#include "MediaLog.h"
#include "QtCamera.h"

#include <QAudioOutput>
#include <QVariant>
#include <QVideoFrame>
#include <QVideoSink>

namespace tvx {

namespace {

void (*appLog)(const QString &) = nullptr;

class QtVideoSurface : public VideoSurface
{
public:
    QVideoSink *frames() override { return &m_sink; }
    QAudioOutput *sound() override { return &m_sound; }
    void setMuted(bool muted) override { m_sound.setMuted(muted); }
    bool isMuted() const override { return m_sound.isMuted(); }
    void onFrame(std::function<void(bool valid)> handler) override
    {
        // Frames may come from a decoder thread: the handler runs on the sink's thread.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink,
                         [handler = std::move(handler)](const QVideoFrame &frame) { handler(frame.isValid()); });
    }
    void showOn(QObject *videoOutput) override
    {
        // The output's own sink is read as a property, so no QML video type is needed here; a null
        // object or one without that property is ignored.
        if (auto *output = videoOutput ? qvariant_cast<QVideoSink *>(videoOutput->property("videoSink")) : nullptr)
            output->setVideoFrame(m_sink.videoFrame());
    }
    QImage picture() const override { return m_sink.videoFrame().toImage(); }
    // Replacing a picture by an empty frame also signals a change, so onFrame handlers are called
    // with false.
    void clear() override { m_sink.setVideoFrame(QVideoFrame()); }

private:
    QAudioOutput m_sound;
    QVideoSink m_sink;
};

class QtMediaLibrary : public MediaLibrary
{
public:
    std::unique_ptr<VideoSurface> makeVideoSurface() override { return std::make_unique<QtVideoSurface>(); }
    std::unique_ptr<VideoPlayerService> makeVideoPlayer(QVideoSink *frames, QAudioOutput *sound) override
    {
        return std::make_unique<DesktopVideoPlayer>(frames, sound);
    }
    std::unique_ptr<CameraService> makeCamera() override { return std::make_unique<QtCameraService>(); }
};

} // namespace

void media::log(const QString &line)
{
    if (appLog)
        appLog(line);
}

} // namespace tvx

extern "C" Q_DECL_EXPORT tvx::MediaLibrary *tervoxaMediaLibrary(void (*log)(const QString &line))
{
    // Made on the first call and shared by later ones; the caller must not delete it.
    static tvx::QtMediaLibrary library;
    tvx::appLog = log;
    return &library;
}
