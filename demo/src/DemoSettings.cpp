/*
 * Makes the keys, tokens and ids of one run and writes them, with the service addresses, to an INI
 * file. generate() leaves the ports at 0, so they must be filled in before url(), iniText() or
 * writeIni() gives usable addresses. writeIni() saves exactly what iniText() builds from the
 * current fields.
 */
#include "DemoSettings.h"

#include "Crypto.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tvxdemo {

QString hostName(Host h)
{
    // Indexed by the enum value, so the names must stay in the order of Host and grow together
    // with HostCount.
    static const char *const names[HostCount] = {"ProductApiHost", "ContentHost", "ProductMediaHost",
                                                 "GalleryMediaHost", "DistributorApiHost", "SearchHost",
                                                 "DeskApiHost"};
    return QString::fromLatin1(names[static_cast<int>(h)]);
}

DemoSettings DemoSettings::generate()
{
    static const QString hex = QStringLiteral("0123456789abcdef");
    static const QString digits = QStringLiteral("0123456789");
    static const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    DemoSettings s;
    s.appId = randomText(10, upper);
    s.apiKey = randomText(32, hex);
    s.authToken = randomText(32, hex);
    // Organisation and department ids are decimal numbers without a leading zero.
    s.orgId = randomText(1, QStringLiteral("123456789")) + randomText(8, digits);
    // One non-zero digit and 17 more make 18 digits; orgId is built the same way with 9.
    s.departmentId = randomText(1, QStringLiteral("123456789")) + randomText(17, digits);
    s.key = randomBytes(32);
    s.iv = randomBytes(16);
    return s;
}

QString DemoSettings::url(Host h) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port(h));
}

QByteArray DemoSettings::iniText() const
{
    QByteArray out;
    // Values are written as they are, without quoting or escaping, so none may contain a line
    // break.
    auto put = [&out](const char *key, const QString &value) {
        out += key;
        out += '=';
        out += value.toUtf8();
        out += '\n';
    };
    out += "; Written by tervoxa-demo-services at start-up: points the app at the demo.\n"
           "; Holds this run's keys and tokens; it is replaced on every start.\n"
           "[General]\n";
    put("ProductApiHost", url(Host::ProductApi));
    put("ContentHost", url(Host::Content));
    put("ProductMediaHost", url(Host::ProductMedia));
    put("GalleryMediaHost", url(Host::GalleryMedia));
    put("DistributorApiHost", url(Host::DistributorApi));
    put("appId", appId);
    put("apiKey", apiKey);
    put("SearchHostTemplate", url(Host::Search));
    put("DeskApiHost", url(Host::DeskApi));
    put("auth_token", authToken);
    put("org_id", orgId);
    put("DeskDepartmentId", departmentId);
    // Key and IV are raw bytes, so they go out as Base64: 32 bytes become 44 characters and 16
    // become 24.
    put("sKy", QString::fromLatin1(key.toBase64()));
    put("sIV", QString::fromLatin1(iv.toBase64()));
    // The content host serves a small stand-in for the maker's web site.
    put("MakerWebsiteAddress", url(Host::Content) + QStringLiteral("/"));
    put("MakerContactEmail", contactEmail);
    put("FallbackLatitude", QString::number(fallbackLatitude, 'f', 4));
    put("FallbackLongitude", QString::number(fallbackLongitude, 'f', 4));
    // The key is left out altogether when no replay file is set.
    if (!nmeaReplayFile.isEmpty())
        put("NmeaReplayFile", nmeaReplayFile);
    put("BlockingTimeoutSeconds", QStringLiteral("30"));
    put("StallTimeoutSeconds", QStringLiteral("30"));
    put("MaxBodyBytes", QStringLiteral("67108864"));
    return out;
}

bool DemoSettings::writeIni(const QString &path, QString *error) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Set before the content is written, so the keys are not put into a file with wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(iniText());
    // commit() also reports an earlier failed write, which is why write() is not checked itself.
    // On failure an existing file at the path stays as it was.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tvxdemo
