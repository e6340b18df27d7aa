#include "Positioning.h"

#include "Log.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

#ifdef Q_OS_ANDROID
#include <QtCore/private/qandroidextras_p.h>
#endif

namespace tvx {

namespace {
const QString kFineLocation = QStringLiteral("android.permission.ACCESS_FINE_LOCATION");
constexpr double kReceiverRangeErrorMetres = 5.0;
QString replayFile() { return Settings::instance().text(QStringLiteral("NmeaReplayFile")); }
} // namespace

QtLocationService::QtLocationService()
{
    // Plug-in sources must go while the application still exists.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &QtLocationService::dropSource);
}

QtLocationService::~QtLocationService() { dropSource(); }

void QtLocationService::dropSource()
{
    delete m_source.data();
    m_status = Status::Stopped;
}

QGeoPositionInfoSource *QtLocationService::source()
{
    if (m_source || m_sourceTried)
        return m_source;
    m_sourceTried = true;
    const QString replay = replayFile();
    if (!replay.isEmpty()) {
        auto *file = new QFile(replay);
        if (!file->open(QIODevice::ReadOnly)) {
            Log::write(QStringLiteral("Cannot read the NMEA replay file ") + replay);
            delete file;
            return nullptr;
        }
        auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
        // A typical receiver's range error, so that a fix carries its accuracy.
        nmea->setUserEquivalentRangeError(kReceiverRangeErrorMetres);
        file->setParent(nmea);
        nmea->setDevice(file);
        m_source = nmea;
    } else {
        m_source = QGeoPositionInfoSource::createDefaultSource(this);
        if (!m_source)
            Log::write(QStringLiteral("No position source on this device"));
    }
    if (m_source) {
        connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &QtLocationService::takePosition);
        connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
                [this](QGeoPositionInfoSource::Error e) { takeError(int(e)); });
    }
    return m_source;
}

bool QtLocationService::isEnabledByUser()
{
    // A source that can use no positioning method is one the user switched off
    // (Android reports its disabled providers this way).
    QGeoPositionInfoSource *s = source();
    return s && s->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

bool QtLocationService::hasFineLocationPermission()
{
#ifdef Q_OS_ANDROID
    return QtAndroidPrivate::checkPermission(kFineLocation).result() == QtAndroidPrivate::Authorized;
#else
    return true; // desktops ask nobody
#endif
}

void QtLocationService::requestFineLocationPermission()
{
#ifdef Q_OS_ANDROID
    // Not waited for: the dialog runs on its own and the search goes on.
    QtAndroidPrivate::requestPermission(kFineLocation);
#else
    Log::write(QStringLiteral("Location permission: nothing to ask on this platform for ") + kFineLocation);
#endif
}

void QtLocationService::start(double desiredAccuracyMetres, double updateDistanceMetres)
{
    if (!replayFile().isEmpty()) {
        // Every search replays the recording from its start.
        dropSource();
        m_sourceTried = false;
    }
    QGeoPositionInfoSource *s = source();
    if (!s) {
        m_status = Status::Failed;
        return;
    }
    m_updateDistance = updateDistanceMetres;
    m_lastReported = QGeoCoordinate();
    // Satellites are needed for anything finer than a cell or Wi-Fi fix.
    s->setPreferredPositioningMethods(desiredAccuracyMetres < 100 ? QGeoPositionInfoSource::AllPositioningMethods
                                                                  : QGeoPositionInfoSource::NonSatellitePositioningMethods);
    m_status = Status::Initializing;
    s->startUpdates();
    // A source may fail at once, before its first signal.
    if (s->error() != QGeoPositionInfoSource::NoError && s->error() != QGeoPositionInfoSource::UpdateTimeoutError)
        m_status = Status::Failed;
}

void QtLocationService::stop()
{
    if (m_source)
        m_source->stopUpdates();
    m_status = Status::Stopped;
}

void QtLocationService::takePosition(const QGeoPositionInfo &info)
{
    if (m_status != Status::Initializing && m_status != Status::Running)
        return;
    const QGeoCoordinate c = info.coordinate();
    if (!c.isValid())
        return;
    // Qt sources have no update distance: movements below it are not reported.
    if (m_status == Status::Running && m_lastReported.isValid() && m_lastReported.distanceTo(c) < m_updateDistance)
        return;
    m_lastReported = c;
    m_fix.latitude = float(c.latitude());
    m_fix.longitude = float(c.longitude());
    m_fix.altitude = c.type() == QGeoCoordinate::Coordinate3D ? float(c.altitude()) : 0.0f;
    m_fix.horizontalAccuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                   ? float(info.attribute(QGeoPositionInfo::HorizontalAccuracy))
                                   : 0.0f;
    m_fix.timestamp = double(info.timestamp().toMSecsSinceEpoch()) / 1000.0;
    m_status = Status::Running;
}

void QtLocationService::takeError(int error)
{
    switch (QGeoPositionInfoSource::Error(error)) {
    case QGeoPositionInfoSource::NoError:
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return; // no fix yet: the caller's own wait decides
    default:
        if (m_status != Status::Stopped)
            m_status = Status::Failed;
        Log::write(QStringLiteral("Position source error ") + QString::number(error));
    }
}

} // namespace tvx
