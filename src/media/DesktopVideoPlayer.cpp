/*
 * Plays one address at a time through a QMediaPlayer that draws into a sink and an audio output
 * handed in by the caller. Most calls pass straight to that player; the class itself adds only the
 * memory of what went wrong. An error signal fills m_error, error() reports it, and the next
 * play() clears it.
 */
#include "DesktopVideoPlayer.h"

#include "MediaLog.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoSink>

namespace tvx {

DesktopVideoPlayer::DesktopVideoPlayer(QVideoSink *frames, QAudioOutput *sound)
    : m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setVideoSink(frames);
    m_player->setAudioOutput(sound);
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [this](QMediaPlayer::Error, const QString &text) {
                         if (m_error.isEmpty()) {
                             m_error = text.isEmpty() ? QStringLiteral("cannot play") : text;
                             media::log(QStringLiteral("Video cannot be played: ") + m_error);
                         }
                     });
}

DesktopVideoPlayer::~DesktopVideoPlayer()
{
    m_player->stop();
    // The sink and the audio output belong to the panel and outlive this player.
    m_player->setVideoSink(nullptr);
    m_player->setAudioOutput(nullptr);
}

void DesktopVideoPlayer::play(const QString &address)
{
    // Cleared before the source is set, so that an error raised while setting it is kept.
    m_error.clear();
    m_player->setSource(QUrl(address));
    m_player->play();
}

void DesktopVideoPlayer::pause() { m_player->pause(); }
void DesktopVideoPlayer::stop() { m_player->stop(); }
bool DesktopVideoPlayer::isPlaying() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }
void DesktopVideoPlayer::resume() { m_player->play(); }
void DesktopVideoPlayer::seek(qint64 positionMs) { m_player->setPosition(positionMs); }
qint64 DesktopVideoPlayer::position() const { return m_player->position(); }
qint64 DesktopVideoPlayer::duration() const { return m_player->duration(); }

double DesktopVideoPlayer::frameRate() const
{
    // Gives 0 while the metadata holds no frame rate.
    return m_player->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
}

QString DesktopVideoPlayer::error() const
{
    if (!m_error.isEmpty())
        return m_error;
    // Some addresses fail without an error signal: they end as invalid media.
    if (m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
        return QStringLiteral("invalid media");
    return QString();
}

} // namespace tvx
