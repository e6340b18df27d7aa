#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tvxdemo {

// The hosts the demo listens on, in port order from the port base.
enum class Host { ProductApi, Content, ProductMedia, GalleryMedia, DistributorApi, Search, DeskApi };
constexpr int HostCount = 7;
QString hostName(Host h); // the name fault switches use, e.g. "ProductApiHost"

// Everything the app must share with the demo: where each service listens and
// the keys and tokens the services check. The secrets are made fresh for every
// run and only ever leave the process through the settings file.
struct DemoSettings
{
    int ports[HostCount] = {};
    QString appId;
    QString apiKey;
    QString authToken;
    QString orgId;
    QString departmentId;
    QByteArray key; // 32 bytes
    QByteArray iv;  // 16 bytes
    QString contactEmail = QStringLiteral("info@tervoxa-demo.example");
    double fallbackLatitude = 53.4084;
    double fallbackLongitude = -2.9916;
    QString nmeaReplayFile; // the recorded position the app replays, when written

    static DemoSettings generate();

    int port(Host h) const { return ports[static_cast<int>(h)]; }
    QString url(Host h) const; // "http://127.0.0.1:PORT", no trailing slash

    // The settings file in the app's INI form.
    QByteArray iniText() const;
    // Writes iniText() to `path` atomically (temporary file, then rename), readable by the owner only.
    bool writeIni(const QString &path, QString *error) const;
};

} // namespace tvxdemo
