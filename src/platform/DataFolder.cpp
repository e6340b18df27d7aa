#include "DataFolder.h"

#include "Log.h"
#include "UserNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tvx {

namespace {

QString &rootRef()
{
    static QString r;
    return r;
}

bool plainNameIsSafe(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

} // namespace

QString DataFolder::root()
{
    QString &r = rootRef();
    if (r.isEmpty()) {
        r = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (r.isEmpty())
            r = QDir::homePath() + QStringLiteral("/.tervoxa");
        QDir().mkpath(r);
    }
    return r;
}

void DataFolder::setRoot(const QString &path)
{
    rootRef() = QDir::cleanPath(QDir(path).absolutePath());
    QDir().mkpath(rootRef());
}

QString DataFolder::fileNameOf(const QString &address) { return QUrl(address).path().section(QLatin1Char('/'), -1); }

bool DataFolder::isSafeName(const QString &name)
{
    QString current = name;
    // Decode repeatedly so that "%252e%252e" is caught as well as "%2e%2e".
    for (int round = 0; round < 4; ++round) {
        if (!plainNameIsSafe(current))
            return false;
        const QString decoded = QUrl::fromPercentEncoding(current.toUtf8());
        if (decoded == current)
            return true;
        current = decoded;
    }
    return false;
}

bool DataFolder::isInside(const QString &absolutePath)
{
    const QString base = QDir::cleanPath(root());
    const QString cleaned = QDir::cleanPath(absolutePath);
    return cleaned.startsWith(base + QLatin1Char('/')) && cleaned.size() > base.size() + 1;
}

std::optional<QString> DataFolder::path(const QStringList &segments)
{
    QString joined = root();
    for (const QString &segment : segments) {
        if (!isSafeName(segment)) {
            Log::write(QStringLiteral("Refused unsafe file name: \"") + segment + QLatin1Char('"'));
            return std::nullopt;
        }
        joined += QLatin1Char('/') + segment;
    }
    if (!isInside(joined)) {
        Log::write(QStringLiteral("Refused path outside the data folder: ") + joined);
        return std::nullopt;
    }
    return joined;
}

bool DataFolder::ensureFolder(const QString &absolutePath)
{
    if (QDir().mkpath(absolutePath))
        return true;
    reportUserFailure(UserFailure::DataFolderUnwritable,
                      QStringLiteral("Cannot make folder ") + absolutePath + QStringLiteral(": ")
                          + folderFailureCause(absolutePath));
    return false;
}

bool DataFolder::exists(const QString &absolutePath) { return QFileInfo::exists(absolutePath); }

QString DataFolder::readText(const QString &absolutePath)
{
    const auto bytes = readBytes(absolutePath);
    if (!bytes)
        return QString();
    QByteArray data = *bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return QString::fromUtf8(data);
}

std::optional<QByteArray> DataFolder::readBytes(const QString &absolutePath)
{
    QFile f(absolutePath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool DataFolder::writeText(const QString &absolutePath, const QString &text)
{
    return writeBytes(absolutePath, text.toUtf8());
}

QString DataFolder::writeBytesQuietly(const QString &absolutePath, const QByteArray &bytes, bool toDisk)
{
    const QString folder = QFileInfo(absolutePath).absolutePath();
    auto failed = [&absolutePath](const QString &cause) {
        return QStringLiteral("Cannot write file ") + absolutePath + QStringLiteral(": ") + cause;
    };
    // The missing folder's own reason, not the "No such file or directory"
    // that opening the file in it would give.
    if (!QDir().mkpath(folder))
        return failed(folderFailureCause(folder));
    if (!toDisk) {
        // Written beside it, then renamed over it; no fdatasync.
        QTemporaryFile part(absolutePath + QStringLiteral(".part-XXXXXX"));
        if (!part.open())
            return failed(part.errorString());
        if (part.write(bytes) != bytes.size() || !part.flush())
            return failed(part.errorString());
        part.close();
        if (::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(absolutePath).constData()) != 0)
            return failed(QString::fromLocal8Bit(std::strerror(errno)));
        part.setAutoRemove(false); // it is the file now
        return QString();
    }
    QSaveFile f(absolutePath);
    if (!f.open(QIODevice::WriteOnly))
        return failed(f.errorString());
    if (f.write(bytes) != bytes.size() || !f.commit())
        return failed(f.errorString());
    return QString();
}

void DataFolder::reportWriteFailure(const QString &failure)
{
    if (!failure.isEmpty())
        reportUserFailure(UserFailure::DataFolderUnwritable, failure);
}

bool DataFolder::writeBytes(const QString &absolutePath, const QByteArray &bytes)
{
    const QString failure = writeBytesQuietly(absolutePath, bytes);
    reportWriteFailure(failure);
    return failure.isEmpty();
}

} // namespace tvx
