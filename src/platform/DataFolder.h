#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvx {

// The app's private, persistent, writable folder and the file operations on it.
class DataFolder
{
public:
    static QString root();
    static void setRoot(const QString &path);

    // A name taken from a remote value is usable as one path segment only if it
    // is not empty, ".", "..", holds no "/", "\" or NUL, and does not decode
    // (percent-encoding) to any of those.
    static bool isSafeName(const QString &name);

    // The name a file downloaded from `address` is kept under: the last segment
    // of the address's path, without query or fragment, as the address decodes
    // it ("https://h/d/Data%20sheet.pdf?v=2#p3" gives "Data sheet.pdf").
    static QString fileNameOf(const QString &address);

    // root + "/" + segments joined with "/". Every segment must be a safe name and
    // the result must stay inside the data folder; otherwise the refusal is
    // logged and nothing is returned.
    static std::optional<QString> path(const QStringList &segments);
    // Whether `absolutePath` lies strictly inside the data folder.
    static bool isInside(const QString &absolutePath);

    static bool ensureFolder(const QString &absolutePath);
    static bool exists(const QString &absolutePath);

    // UTF-8 text; a leading byte-order mark is dropped. Missing file: empty text.
    static QString readText(const QString &absolutePath);
    static std::optional<QByteArray> readBytes(const QString &absolutePath);

    // Replace the file atomically (write beside it, then rename over it); the
    // parent folder is created when missing. Text is UTF-8 without a byte-order mark.
    static bool writeText(const QString &absolutePath, const QString &text);
    static bool writeBytes(const QString &absolutePath, const QByteArray &bytes);
    // The same write for a worker thread: reports nothing and gives the line
    // to report (empty on success), for reportWriteFailure on the UI thread.
    // A copy that is checked whenever it is read (a cached picture must decode
    // whole) may skip the wait for the disk: `toDisk` false replaces the file
    // just as atomically, so a killed app leaves the old or the new file.
    static QString writeBytesQuietly(const QString &absolutePath, const QByteArray &bytes, bool toDisk = true);
    static void reportWriteFailure(const QString &failure);
};

} // namespace tvx
