#pragma once

#include "DeviceServices.h"

#include <QGeoPositionInfo>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QGeoPositionInfoSource;

namespace tvx {

// The location service on Qt Positioning: the platform's default source, or,
// when the setting NmeaReplayFile names a file, that NMEA log replayed at its
// recorded pace (the demo and the tour).
class QtLocationService : public QObject, public LocationService
{
    Q_OBJECT
public:
    QtLocationService();
    ~QtLocationService() override;

    bool isEnabledByUser() override;
    bool hasFineLocationPermission() override;
    void requestFineLocationPermission() override;
    void start(double desiredAccuracyMetres, double updateDistanceMetres) override;
    void stop() override;
    Status status() const override { return m_status; }
    Fix lastData() const override { return m_fix; }

    // The status and fix a position source's signals lead to; public for tests.
    void takePosition(const QGeoPositionInfo &info);
    void takeError(int error); // a QGeoPositionInfoSource::Error

private:
    QGeoPositionInfoSource *source();
    void dropSource();

    QPointer<QGeoPositionInfoSource> m_source;
    bool m_sourceTried = false;
    Status m_status = Status::Stopped;
    Fix m_fix;
    QGeoCoordinate m_lastReported;
    double m_updateDistance = 0;
};

// A location service whose answers the test or the tour sets; records calls
// ("start 10 10", "stop", "request permission").
class ScriptedLocationService : public LocationService
{
public:
    bool isEnabledByUser() override { return enabled; }
    bool hasFineLocationPermission() override { return permission; }
    void requestFineLocationPermission() override
    {
        calls.append(QStringLiteral("request permission"));
        permission = grantOnRequest;
    }
    void start(double accuracy, double distance) override
    {
        calls.append(QStringLiteral("start %1 %2").arg(accuracy).arg(distance));
        currentStatus = statusAfterStart;
    }
    void stop() override
    {
        calls.append(QStringLiteral("stop"));
        currentStatus = Status::Stopped;
    }
    Status status() const override { return currentStatus; }
    Fix lastData() const override { return fix; }

    bool enabled = true;
    bool permission = true;
    bool grantOnRequest = true;
    Status statusAfterStart = Status::Running;
    Status currentStatus = Status::Stopped;
    Fix fix;
    QStringList calls;
};

} // namespace tvx
