/*
 * Keeps the app's files under one private root folder and reads and writes them there. Callers
 * build a path with path(), which refuses names that could lead out of the root, and pass it to
 * the read and write functions. A write goes to a temporary file that is then renamed over the
 * target, so a failure leaves the earlier file as it was. Failures travel as text, empty for
 * success, and are reported to the user in a separate step. A test seam can make writes fail on
 * purpose.
 */
#include "DataFolder.h"

#include "Log.h"
#include "UserNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tvx {

namespace {

QString &rootRef()
{
    static QString r;
    return r;
}

// The folder is made when missing and kept private either way.
void makePrivateFolder(const QString &path)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
}

struct FaultState
{
    // Guards both the fault and the counter, which setWriteFault and the writing code share.
    std::mutex lock;
    std::optional<DataFolder::WriteFault> fault;
    int writes = 0;
};
FaultState &faults()
{
    static FaultState f;
    return f;
}

// ::write, unless the test seam says the disk is full by now.
ssize_t checkedWrite(int fd, const char *data, size_t size)
{
    {
        FaultState &f = faults();
        const std::lock_guard guard(f.lock);
        // Writes are counted only while a failing write is set. With failingWrite at 2 the first
        // write passes, and the second and all later ones fail.
        if (f.fault && f.fault->failingWrite > 0 && ++f.writes >= f.fault->failingWrite) {
            if (size > 1)
                (void)!::write(fd, data, size / 2); // a full disk takes what fits
            // Set after the partial write, which could itself have changed errno.
            errno = f.fault->error;
            return -1;
        }
    }
    // Outside the block, so the lock is not held during the real write.
    return ::write(fd, data, size);
}

int flushFault()
{
    FaultState &f = faults();
    const std::lock_guard guard(f.lock);
    return f.fault && f.fault->failFlush ? f.fault->error : 0;
}

// On false, errno holds the reason. Empty input makes no write at all and succeeds.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        // Pieces are at most 1 MiB, so 2.5 MiB takes at least three writes. A write may also take
        // less than asked, and the loop then goes on from there.
        const ssize_t n = checkedWrite(fd, at, std::min(left, size_t(1) << 20));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing sets no errno, so one is supplied to keep the caller from reading
            // a stale value.
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        left -= size_t(n);
    }
    return true;
}

// isStorageFull compares against this same text, so failure messages must take their reasons from
// here.
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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
    // The root is chosen once and then kept; a setRoot made earlier wins over the standard
    // location.
    if (r.isEmpty()) {
        r = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (r.isEmpty())
            r = QDir::homePath() + QStringLiteral("/.tervoxa");
        makePrivateFolder(r);
    }
    return r;
}

void DataFolder::setRoot(const QString &path)
{
    // Made absolute, so a later change of the working directory does not move the root. Paths
    // built before this call still point to the old one.
    rootRef() = QDir::cleanPath(QDir(path).absolutePath());
    makePrivateFolder(rootRef());
}

// A query is not part of the name: an address ending in "/a/b.png?x=1" gives "b.png". One ending
// in a slash gives an empty name, which isSafeName refuses.
QString DataFolder::fileNameOf(const QString &address) { return QUrl(address).path().section(QLatin1Char('/'), -1); }

bool DataFolder::isSafeName(const QString &name)
{
    QString current = name;
    // Decode repeatedly so that "%252e%252e" is caught as well as "%2e%2e".
    for (int round = 0; round < 4; ++round) {
        // "%252e%252e" passes as it stands, decodes to "%2e%2e", then to "..", and is refused in
        // the third round. "a%20b" becomes "a b", which no longer changes, and is accepted. A name
        // still changing after four rounds is refused.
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
    // The added slash keeps "/data/app2" from counting as inside "/data/app". The root itself is
    // not inside either.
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
    // With no segments joined is just the root, so an empty list gives no path.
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

// An unreadable file gives an empty string; use readBytes where that must be told apart from an
// empty file.
QString DataFolder::readText(const QString &absolutePath)
{
    const auto bytes = readBytes(absolutePath);
    if (!bytes)
        return QString();
    QByteArray data = *bytes;
    // A UTF-8 byte order mark is three bytes long and would otherwise turn up as a character at
    // the start of the text.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return QString::fromUtf8(data);
}

std::optional<QByteArray> DataFolder::readBytes(const QString &absolutePath)
{
    QFile f(absolutePath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt; // a part is not the file
    return bytes;
}

bool DataFolder::writeText(const QString &absolutePath, const QString &text)
{
    return writeBytes(absolutePath, text.toUtf8());
}

// Returns an empty string on success, otherwise the full message, and reports nothing itself. The
// caller can hand the result to reportWriteFailure.
QString DataFolder::writeBytesQuietly(const QString &absolutePath, const QByteArray &bytes, bool toDisk)
{
    const QString folder = QFileInfo(absolutePath).absolutePath();
    // The cause comes last, after ": ", because isStorageFull recognises a full disk by that
    // ending.
    auto failed = [&absolutePath](const QString &cause) {
        return QStringLiteral("Cannot write file ") + absolutePath + QStringLiteral(": ") + cause;
    };
    // The missing folder's own reason, not the "No such file or directory"
    // that opening the file in it would give.
    if (!QDir().mkpath(folder))
        return failed(folderFailureCause(folder));
    // Written beside it (mkstemp makes it 0600), then renamed over it.
    QByteArray part = QFile::encodeName(absolutePath) + ".part-XXXXXX";
    // mkstemp fills in the X characters in place, so part names the real file from here on.
    const int fd = ::mkstemp(part.data());
    if (fd < 0)
        return failed(systemReason(errno));
    // Holds the first error, since the close and unlink calls that follow can overwrite errno.
    int error = 0;
    if (!writeAll(fd, bytes))
        error = errno;
    else if (const int fault = flushFault())
        error = fault;
    else if (toDisk && ::fsync(fd) != 0)
        error = errno;
    // Some file systems tell of a full disk only when the file is closed.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Reached with a complete file or not at all; both names are in one folder, so the rename
    // swaps the old content for the new in one step.
    if (error == 0 && ::rename(part.constData(), QFile::encodeName(absolutePath).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(part.constData());
        return failed(systemReason(error));
    }
    if (toDisk) {
        // The rename itself reaches the disk with its folder.
        const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The new file is already in place here, so a folder that cannot be opened does not turn
        // the write into a failure.
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return QString();
}

void DataFolder::reportWriteFailure(const QString &failure)
{
    if (failure.isEmpty())
        return;
    reportUserFailure(isStorageFull(failure) ? UserFailure::StorageFull : UserFailure::DataFolderUnwritable, failure);
}

bool DataFolder::isStorageFull(const QString &failure)
{
    // Covers a full disk and a used-up quota. Only the end of the message is compared, so the
    // file's path cannot cause a match.
    return failure.endsWith(QStringLiteral(": ") + systemReason(ENOSPC))
           || failure.endsWith(QStringLiteral(": ") + systemReason(EDQUOT));
}

void DataFolder::setWriteFault(std::optional<WriteFault> fault)
{
    FaultState &f = faults();
    const std::lock_guard guard(f.lock);
    f.fault = fault;
    // The count starts afresh with each fault; passing no fault brings back normal writing.
    f.writes = 0;
}

bool DataFolder::writeBytes(const QString &absolutePath, const QByteArray &bytes)
{
    const QString failure = writeBytesQuietly(absolutePath, bytes);
    reportWriteFailure(failure);
    return failure.isEmpty();
}

} // namespace tvx
