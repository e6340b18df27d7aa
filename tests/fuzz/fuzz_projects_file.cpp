// The projects file, read from the data folder by the project store itself
// (a leading byte-order mark, the copy kept of a broken file and the memory
// of the bytes last read or written included).
#include "FuzzSupport.h"
#include "JsonHelper.h"
#include "ProjectsFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

// A data folder of this process's own, in memory where there is such a file
// system: the store syncs every file it writes, which a disk makes slow.
void ownDataFolder()
{
    static QString root;
    if (!root.isEmpty())
        return;
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    root = base + QStringLiteral("/tervoxa-fuzz-projects-") + QString::number(getpid());
    tvx::DataFolder::setRoot(root);
    std::atexit([] { QDir(root).removeRecursively(); });
}

// Field by field: a lone surrogate written as '?' would not show in the texts
// written again.
bool sameRecords(const QList<tvx::Project> &a, const QList<tvx::Project> &b)
{
    const auto sameItem = [](const tvx::ProjectItem &x, const tvx::ProjectItem &y) {
        return x.Name == y.Name && x.Language == y.Language && x.URL == y.URL && x.Type == y.Type;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const tvx::Project &x, const tvx::Project &y) {
        return x.Name == y.Name && x.Description == y.Description && x.ImageURL == y.ImageURL
               && std::equal(x.Items.begin(), x.Items.end(), y.Items.begin(), y.Items.end(), sameItem);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ownDataFolder();
    const QByteArray input = tvxfuzz::bytes(data, size);
    const QString path = tvx::ProjectsFile::filePath().value_or(QString());
    const QString folder = QFileInfo(path).absolutePath();
    QDir(folder).removeRecursively(); // no copies kept of earlier inputs
    tvxfuzz::check(tvx::DataFolder::writeBytes(path, input), "the projects file cannot be written");

    bool ok = false;
    bool keptAside = false;
    const QList<tvx::Project> projects = tvx::ProjectsFile::read(&ok, &keptAside);
    if (!ok) {
        // Left in place byte for byte, with one copy beside it, made once.
        tvxfuzz::check(projects.isEmpty(), "an unreadable file gave projects");
        tvxfuzz::check(keptAside, "no copy kept of an unreadable file");
        tvxfuzz::check(tvx::DataFolder::readBytes(path) == input, "an unreadable file was changed");
        (void)tvx::ProjectsFile::read(&ok, &keptAside);
        tvxfuzz::check(!keptAside, "a second copy kept of the same unreadable file");
        tvxfuzz::check(QDir(folder).entryList(QDir::Files).size() == 2, "not one copy beside the unreadable file");
    } else {
        // The store rewrites the whole file from what it read: read back from
        // its memory of the bytes, and parsed anew (a mark in front makes the
        // bytes new), it gives the same list.
        const QString written = tvx::JsonHelper::ToJson(projects);
        tvxfuzz::check(tvx::ProjectsFile::write(projects), "the projects file cannot be replaced");
        const QList<tvx::Project> remembered = tvx::ProjectsFile::read(&ok);
        tvxfuzz::check(ok && tvx::JsonHelper::ToJson(remembered) == written, "projects change when written and read again");
        const QByteArray bytes = tvx::DataFolder::readBytes(path).value_or(QByteArray());
        tvxfuzz::check(tvx::DataFolder::writeBytes(path, "\xEF\xBB\xBF" + bytes), "the projects file cannot be written");
        const QList<tvx::Project> parsed = tvx::ProjectsFile::read(&ok);
        tvxfuzz::check(ok && tvx::JsonHelper::ToJson(parsed) == tvx::JsonHelper::ToJson(remembered),
                       "the remembered projects differ from the parsed ones");
        tvxfuzz::check(sameRecords(parsed, remembered), "the remembered projects differ from the parsed ones");
        tvxfuzz::check(tvx::JsonHelper::ToJson(parsed, true).size() >= written.size(), "pretty form shorter than compact");
    }
    tvxfuzz::afterInput();
    return 0;
}
