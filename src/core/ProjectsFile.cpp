#include "ProjectsFile.h"

#include "JsonHelper.h"
#include "DataFolder.h"
#include "Log.h"
#include "Settings.h"
#include "UserNotice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstring>

namespace tvx::ProjectsFile {

namespace {

const QString kFolder = QStringLiteral("Projects");
const QString kFile = QStringLiteral("projects.txt");
const QString kAsideMark = QStringLiteral(".unreadable-");

QByteArray withoutMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

// The projects in the file's bytes, parsed as they are: no UTF-16 copy of a
// large file. Invalid UTF-8 is read as before, each bad sequence as U+FFFD.
QList<Project> parse(const QByteArray &bytes, bool *ok)
{
    const QByteArray utf8 = withoutMark(bytes);
    QList<Project> projects = JsonHelper::FromJsonUtf8<Project>(utf8, ok);
    if (!*ok)
        projects = JsonHelper::FromJson<Project>(QString::fromUtf8(utf8), ok);
    return projects;
}

qint64 sizeLimit()
{
    constexpr qint64 fallback = 8ll << 20;
    const qint64 limit = Settings::instance().integer64(QStringLiteral("MaxProjectsFileBytes"), fallback);
    return limit > 0 ? limit : fallback;
}

// A file above the limit is left as it is, never read nor replaced.
bool tooLarge(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= sizeLimit())
        return false;
    reportUserFailure(UserFailure::ProjectsFileTooLarge,
                      QStringLiteral("Projects file of %1 bytes is above the limit of %2, left unchanged: ")
                              .arg(info.size())
                              .arg(sizeLimit())
                          + path);
    return true;
}

// The bytes last read or written whole, and the list they hold. Reading the
// file back after a save then costs a read and a comparison: when the file
// holds exactly those bytes, parsing them would give that list again.
struct KnownGood
{
    QString path;
    QByteArray bytes;
    std::optional<QList<Project>> projects;
    // The bytes hold nothing beyond `projects`: written by the app, or checked.
    bool keepsAll = false;
};
KnownGood &knownGood()
{
    static KnownGood k;
    return k;
}
bool isKnown(const QString &path, const QByteArray &bytes)
{
    return knownGood().path == path && knownGood().bytes == bytes;
}

// Whether the file at `path` holds exactly the bytes last read or written
// there. The file is still read whole, but block by block into one small
// buffer and compared as it comes: nothing of its size is allocated or copied.
bool holdsKnown(const QString &path)
{
    const KnownGood &k = knownGood();
    if (k.path != path)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || f.size() != k.bytes.size())
        return false;
    char block[65536];
    for (qsizetype at = 0;;) {
        const qint64 n = f.read(block, sizeof block);
        if (n < 0 || n > k.bytes.size() - at || std::memcmp(block, k.bytes.constData() + at, size_t(n)) != 0)
            return false;
        if (n == 0)
            return at == k.bytes.size();
        at += qsizetype(n);
    }
}

void remember(const QString &path, const QByteArray &bytes, std::optional<QList<Project>> projects, bool keepsAll)
{
    knownGood() = {path, bytes, std::move(projects), keepsAll};
}

// Whether writing the file's projects back keeps all it holds. A file that
// does not parse does not; nor does one that parses into less than it holds
// ({"a":1}, a member of the wrong type, a member the app does not know):
// what it holds beside the projects would be lost.
bool keepsAll(const QString &path, const QByteArray &bytes)
{
    if (isKnown(path, bytes) && knownGood().keepsAll)
        return true;
    bool ok = false;
    const QList<Project> projects = parse(bytes, &ok);
    if (!ok)
        return false;
    const QJsonDocument held = QJsonDocument::fromJson(withoutMark(bytes));
    return !held.isNull() && held == QJsonDocument::fromJson(JsonHelper::ToJsonUtf8(projects));
}

// The copy of these exact bytes kept beside the file, made now if there is
// none yet. `made` tells whether it was made by this call.
std::optional<QString> keptCopy(const QString &path, const QByteArray &bytes, bool *made)
{
    *made = false;
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + QLatin1Char('/');
    const QStringList copies =
        QDir(folder).entryList({info.fileName() + kAsideMark + QLatin1Char('*')}, QDir::Files, QDir::Name);
    for (const QString &name : copies) {
        if (DataFolder::readBytes(folder + name) == bytes)
            return folder + name;
    }
    const QString base = path + kAsideMark
                         + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    QString target = base;
    for (int n = 1; DataFolder::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    if (!DataFolder::writeBytes(target, bytes))
        return std::nullopt;
    *made = true;
    return target;
}

} // namespace

std::optional<QString> filePath() { return DataFolder::path({kFolder, kFile}); }

bool exists()
{
    const auto path = filePath();
    return path && DataFolder::exists(*path);
}

QList<Project> read(bool *ok, bool *keptAsideNow)
{
    if (ok)
        *ok = false;
    if (keptAsideNow)
        *keptAsideNow = false;
    const auto path = filePath();
    if (!path)
        return {};
    if (knownGood().projects && holdsKnown(*path)) {
        if (ok)
            *ok = true;
        return *knownGood().projects;
    }
    if (tooLarge(*path))
        return {};
    const auto bytes = DataFolder::readBytes(*path);
    if (!bytes) {
        if (ok)
            *ok = !DataFolder::exists(*path);
        return {};
    }
    bool parsed = false;
    const QList<Project> projects = parse(*bytes, &parsed);
    if (parsed)
        remember(*path, *bytes, projects, false);
    if (!parsed) {
        bool made = false;
        const auto copy = keptCopy(*path, *bytes, &made);
        if (keptAsideNow)
            *keptAsideNow = made;
        Log::write(copy ? QStringLiteral("Projects file unreadable, left in place; a copy is kept as ") + *copy
                        : QStringLiteral("Projects file unreadable, left in place; no copy could be kept: ") + *path);
        return {};
    }
    if (ok)
        *ok = true;
    return projects;
}

bool write(const QList<Project> &projects)
{
    const auto path = filePath();
    if (!path || tooLarge(*path))
        return false;
    // The file as it is now, unless it holds the bytes last read or written.
    std::optional<QByteArray> old;
    if (!holdsKnown(*path)) {
        old = DataFolder::readBytes(*path);
        if (!old && DataFolder::exists(*path)) {
            // Nothing can be kept of a file that cannot be read: it stays.
            QFile probe(*path);
            const QString cause = probe.open(QIODevice::ReadOnly) ? QStringLiteral("read failed") : probe.errorString();
            Log::write(QStringLiteral("Projects file cannot be read, not replaced: ") + *path + QStringLiteral(": ") + cause);
            return false;
        }
    } else if (!knownGood().keepsAll) {
        old = knownGood().bytes;
    }
    if (old && !keepsAll(*path, *old)) {
        bool made = false;
        const auto copy = keptCopy(*path, *old, &made);
        if (!copy) {
            Log::write(QStringLiteral("Projects file holds what cannot be written back and no copy could be kept, not replaced: ")
                       + *path);
            return false;
        }
        if (made)
            Log::write(QStringLiteral("Replacing a projects file that holds what cannot be written back; a copy is kept as ")
                       + *copy);
    }
    // Sized from the last save; `exact` false means a text held a lone surrogate
    // (written as '?'), so only a real parse tells what the file now holds.
    bool exact = false;
    const QByteArray bytes = JsonHelper::ToJsonUtf8(projects, knownGood().bytes.size(), &exact);
    if (bytes.size() > sizeLimit()) {
        reportUserFailure(UserFailure::ProjectsFileTooLarge,
                          QStringLiteral("Projects of %1 bytes are above the limit of %2, not written: ")
                                  .arg(bytes.size())
                                  .arg(sizeLimit())
                              + *path);
        return false;
    }
    if (!DataFolder::writeBytes(*path, bytes))
        return false;
    remember(*path, bytes, exact ? std::optional(projects) : std::nullopt, true);
    return true;
}

} // namespace tvx::ProjectsFile
