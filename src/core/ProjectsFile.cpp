#include "ProjectsFile.h"

#include "JsonHelper.h"
#include "DataFolder.h"
#include "Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace tvx::ProjectsFile {

namespace {

const QString kFolder = QStringLiteral("Projects");
const QString kFile = QStringLiteral("projects.txt");
const QString kAsideMark = QStringLiteral(".unreadable-");

QString decode(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

// The bytes last read or written whole, and the list they hold. Reading the
// file back after a save then costs a read and a comparison: when the file
// holds exactly those bytes, parsing them would give that list again.
struct KnownGood
{
    QString path;
    QByteArray bytes;
    std::optional<QList<Project>> projects;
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

void remember(const QString &path, const QByteArray &bytes, std::optional<QList<Project>> projects)
{
    knownGood() = {path, bytes, std::move(projects)};
}

bool parses(const QString &path, const QByteArray &bytes)
{
    if (isKnown(path, bytes))
        return true;
    bool ok = false;
    JsonHelper::FromJson<Project>(decode(bytes), &ok);
    return ok;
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
    const auto bytes = DataFolder::readBytes(*path);
    if (!bytes) {
        if (ok)
            *ok = !DataFolder::exists(*path);
        return {};
    }
    bool parsed = false;
    const QList<Project> projects = JsonHelper::FromJson<Project>(decode(*bytes), &parsed);
    if (parsed)
        remember(*path, *bytes, projects);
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
    if (!path)
        return false;
    // A file holding the bytes last read or written parses: nothing to keep.
    if (const auto old = holdsKnown(*path) ? std::nullopt : DataFolder::readBytes(*path); old && !parses(*path, *old)) {
        bool made = false;
        const auto copy = keptCopy(*path, *old, &made);
        if (!copy) {
            Log::write(QStringLiteral("Projects file unreadable and no copy could be kept, not replaced: ") + *path);
            return false;
        }
        if (made)
            Log::write(QStringLiteral("Replacing unreadable projects file; a copy is kept as ") + *copy);
    }
    // Sized from the last save; `exact` false means a text held a lone surrogate
    // (written as '?'), so only a real parse tells what the file now holds.
    bool exact = false;
    const QByteArray bytes = JsonHelper::ToJsonUtf8(projects, knownGood().bytes.size(), &exact);
    if (!DataFolder::writeBytes(*path, bytes))
        return false;
    remember(*path, bytes, exact ? std::optional(projects) : std::nullopt);
    return true;
}

} // namespace tvx::ProjectsFile
