#pragma once

#include "DeviceServices.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tvx {

// A test double: records the calls ("play ADDRESS", "pause", "seek 480", ...)
// into a list that outlives it, and plays the state it is told.
class RecordingVideoPlayer : public VideoPlayerService
{
public:
    struct Record
    {
        QStringList calls;
        int alive = 0; // players made and not yet destroyed
    };
    explicit RecordingVideoPlayer(std::shared_ptr<Record> record, double frameRate = 25);
    ~RecordingVideoPlayer() override;

    void play(const QString &address) override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    void resume() override;
    void seek(qint64 positionMs) override;
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return 10000; }
    double frameRate() const override { return m_rate; }
    QString error() const override { return QString(); }

private:
    std::shared_ptr<Record> m_log;
    double m_rate;
    bool m_playing = false;
    qint64 m_position = 0;
};

} // namespace tvx
