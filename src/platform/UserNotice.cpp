/*
 * Logs each reported failure but passes its kind to the one installed handler only the first time
 * until a reset, with the handler and the shown kinds kept together in one static, and separately
 * probes the file system for the reason a folder cannot be made.
 */
#include "UserNotice.h"

#include "Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx {

namespace {
struct NoticeState
{
    std::function<void(UserFailure)> handler;
    QSet<int> shown;
};

NoticeState &notices()
{
    static NoticeState s;
    return s;
}
} // namespace

void reportUserFailure(UserFailure kind, const QString &logLine)
{
    Log::write(logLine);
    NoticeState &s = notices();
    // Without a handler the kind is not marked, so it can still be shown when it happens again
    // after one is installed.
    if (s.shown.contains(int(kind)) || !s.handler)
        return;
    // Marked before the call, so a handler that reports the same kind again is not entered twice.
    s.shown.insert(int(kind));
    s.handler(kind);
}

void setUserFailureHandler(std::function<void(UserFailure)> handler) { notices().handler = std::move(handler); }

void resetUserFailures() { notices().shown.clear(); }

QString folderFailureCause(const QString &folder)
{
    // Walk up to the first folder that exists, then try to make the next one:
    // its errno is the reason the whole path cannot be made.
    QString missing = QFileInfo(folder).absoluteFilePath();
    if (const QFileInfo there(missing); there.exists() && !there.isDir())
        return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    // With only /a present, /a/b/c/d steps back to /a/b, whose parent exists.
    for (QString parent = QFileInfo(missing).absolutePath(); parent != missing && !QFileInfo::exists(parent);
         parent = QFileInfo(missing).absolutePath())
        missing = parent;
    const QByteArray path = QFile::encodeName(missing);
    if (::mkdir(path.constData(), 0777) == 0) {
        ::rmdir(path.constData());
        return QStringLiteral("the folder could not be made");
    }
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace tvx
