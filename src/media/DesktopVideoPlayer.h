#pragma once

#include "DeviceServices.h"

#include <QString>

#include <memory>

class QMediaPlayer;

namespace tvx {

// The desktop video player: Qt Multimedia, frames into the panel's sink and
// sound into the audio output of the player's panel.
class DesktopVideoPlayer : public VideoPlayerService
{
public:
    DesktopVideoPlayer(QVideoSink *frames, QAudioOutput *sound);
    ~DesktopVideoPlayer() override;

    void play(const QString &address) override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    void resume() override;
    void seek(qint64 positionMs) override;
    qint64 position() const override;
    qint64 duration() const override;
    double frameRate() const override;
    QString error() const override;

private:
    std::unique_ptr<QMediaPlayer> m_player;
    QString m_error;
};

} // namespace tvx
