#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <optional>

namespace tvx {

// The app's private, persistent, writable folder and the file operations on it.
class DataFolder
{
public:
    // The folder is readable by the user alone (0700), also when it existed
    // before with a wider mode.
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
    // Nothing when the file is missing or cannot be read whole.
    static std::optional<QByteArray> readBytes(const QString &absolutePath);

    // Replace the file atomically: written beside it, every write and the
    // wait for the disk checked, and only a whole file renamed over it. On any
    // failure the old file stays byte for byte and the line names the file and
    // the system's reason ("No space left on device"). The parent folder is
    // created when missing; the file is readable by the user alone (0600).
    // Text is UTF-8 without a byte-order mark.
    static bool writeText(const QString &absolutePath, const QString &text);
    static bool writeBytes(const QString &absolutePath, const QByteArray &bytes);
    // The same write for a worker thread: reports nothing and gives the line
    // to report (empty on success), for reportWriteFailure on the UI thread.
    // A copy that is checked whenever it is read (a cached picture must decode
    // whole) may skip the wait for the disk: `toDisk` false replaces the file
    // just as atomically, so a killed app leaves the old or the new file.
    static QString writeBytesQuietly(const QString &absolutePath, const QByteArray &bytes, bool toDisk = true);
    // Tells the user once per kind: a full storage in its own words.
    static void reportWriteFailure(const QString &failure);
    // Whether the failure line says the storage is full.
    static bool isStorageFull(const QString &failure);

    // Tests: the disk as a full one behaves. The `failingWrite`-th write from
    // now on (1: the next one) stores half its bytes and fails with `error`,
    // and so does every write after it; with `failFlush`, the wait for the
    // disk (or the close of a file that does not wait) fails with `error`.
    struct WriteFault
    {
        int failingWrite = 0; // 0: writes succeed
        bool failFlush = false;
        int error = ENOSPC;
    };
    static void setWriteFault(std::optional<WriteFault> fault);
};

} // namespace tvx
