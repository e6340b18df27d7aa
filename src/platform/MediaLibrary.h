#pragma once

#include "DeviceServices.h"

#include <QImage>

#include <functional>
#include <memory>

class QObject;

namespace tvx {

// The pictures and the sound of one video panel: the frame sink its players
// draw into and the sound output they play into (both opaque here), the
// sink's frames passed on to the panel's video output or handed out as a
// picture, and the sound's mute.
class VideoSurface
{
public:
    virtual ~VideoSurface() = default;
    virtual QVideoSink *frames() = 0;
    virtual QAudioOutput *sound() = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;
    // Called on the UI thread for each frame the sink receives, valid or not.
    virtual void onFrame(std::function<void(bool valid)> handler) = 0;
    // The sink's frame into the sink of a QML VideoOutput item.
    virtual void showOn(QObject *videoOutput) = 0;
    virtual QImage picture() const = 0; // the sink's frame; null when it has none
    virtual void clear() = 0;           // no frame in the sink any more
};

// Everything of the app that needs Qt Multimedia, in a library of its own
// (src/media) opened when a screen first needs video or the camera: mapping
// Qt Multimedia and its audio stack at start-up cost a few milliseconds of it.
class MediaLibrary
{
public:
    virtual ~MediaLibrary() = default;
    virtual std::unique_ptr<VideoSurface> makeVideoSurface() = 0;
    virtual std::unique_ptr<VideoPlayerService> makeVideoPlayer(QVideoSink *frames, QAudioOutput *sound) = 0;
    virtual std::unique_ptr<CameraService> makeCamera() = 0;

    // The library, opened at the first call; null, and logged once, when it
    // cannot be found or loaded.
    static MediaLibrary *get();
};

// The library's entry point: its one instance, logging through `log`.
using MediaLibraryEntry = MediaLibrary *(*)(void (*log)(const QString &line));

} // namespace tvx
