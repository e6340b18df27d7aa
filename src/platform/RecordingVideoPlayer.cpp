/*
 * Writes each command of the player as text into a shared record and keeps just enough state,
 * playing flag and position, to answer queries without any video.
 */
#include "RecordingVideoPlayer.h"

namespace tvx {

RecordingVideoPlayer::RecordingVideoPlayer(std::shared_ptr<Record> record, double frameRate)
    : m_log(std::move(record)), m_rate(frameRate)
{
    // The record is shared, so a test can still read it after the player is destroyed.
    ++m_log->alive;
    m_log->calls.append(QStringLiteral("make"));
}

RecordingVideoPlayer::~RecordingVideoPlayer()
{
    --m_log->alive;
    m_log->calls.append(QStringLiteral("destroy"));
}

void RecordingVideoPlayer::play(const QString &address)
{
    m_playing = true;
    m_log->calls.append(QStringLiteral("play ") + address);
}

void RecordingVideoPlayer::pause()
{
    m_playing = false;
    m_log->calls.append(QStringLiteral("pause"));
}

void RecordingVideoPlayer::stop()
{
    // Unlike pause, which keeps the position, stop goes back to 0.
    m_playing = false;
    m_position = 0;
    m_log->calls.append(QStringLiteral("stop"));
}

void RecordingVideoPlayer::resume()
{
    m_playing = true;
    m_log->calls.append(QStringLiteral("resume"));
}

void RecordingVideoPlayer::seek(qint64 positionMs)
{
    m_position = positionMs;
    m_log->calls.append(QStringLiteral("seek ") + QString::number(positionMs));
}

} // namespace tvx
