#pragma once

#include "Http.h"
#include "Task.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSaveFile;

namespace tvx {

// A PDF fetched to a file. The answer is written as it arrives to a temporary
// file beside the destination and renamed over it only when it is whole: a
// success status, a body that ended normally with as many bytes as it
// announced, starting with "%PDF-" and with the end marker "%%EOF" in its last
// kilobyte. Anything else leaves the destination as it was (no file, or the
// earlier copy) and no temporary file.
class Download
{
public:
    // Incomplete: the answer ended but the file is not whole (fewer or more
    // bytes than announced, no end marker). DiskFull is a FileError whose
    // cause is a full disk.
    enum class Outcome { Pending, Saved, NetworkError, HttpError, NotPdf, Incomplete, FileError, DiskFull };

    // `destPath` is a full path the caller has built with DataFolder::path; its
    // folder is created when missing. `expectedSize`, the size a listing gave,
    // bounds the body to kSizeFactor times it (plus kSizeSlack, for a new
    // revision); MaxBodyBytes bounds it in any case.
    static std::shared_ptr<Download> start(const QString &url, const QString &destPath,
                                           std::optional<qint64> expectedSize = std::nullopt);
    static constexpr qint64 kSizeFactor = 4;
    static constexpr qint64 kSizeSlack = 1024 * 1024;
    // The largest body taken for a listed size.
    static qint64 limitFor(std::optional<qint64> expectedSize);
    ~Download();
    Download(const Download &) = delete;
    Download &operator=(const Download &) = delete;

    bool isDone() const { return m_outcome != Outcome::Pending; }
    // Still transferring: a download that could not start never is.
    bool running() const { return m_request && !m_request->isDone(); }
    bool succeeded() const { return m_outcome == Outcome::Saved; }
    Outcome outcome() const { return m_outcome; }
    QString errorText() const { return m_error; }
    QString url() const { return m_url; }
    QString destination() const { return m_dest; }
    int status() const { return m_request ? m_request->status() : 0; }

    // For a progress bar: bytes received so far and the announced size (-1 unknown).
    qint64 bytesReceived() const { return m_request ? m_request->bytesReceived() : 0; }
    qint64 reportedSize() const { return m_request ? m_request->reportedSize() : -1; }

    std::shared_ptr<HttpRequest> request() const { return m_request; }
    // Settles the file once the request has ended; called by the awaitable,
    // harmless to call again.
    void finish();

private:
    Download() = default;
    void settleFileError();
    // A download that ends without a file takes back the folders it made.
    void removeFoldersMade();
    struct Sink;
    QString m_url;
    QString m_dest;
    QStringList m_foldersMade; // deepest first
    Outcome m_outcome = Outcome::Pending;
    QString m_error;
    std::shared_ptr<Sink> m_sink;
    std::shared_ptr<HttpRequest> m_request;
};

// `co_await downloaded(d)` in a frame task: resumes when the download has ended
// and its file is settled.
struct WaitForDownload : WaitForRequest
{
    std::shared_ptr<Download> download;
    void await_resume() const { download->finish(); }
};

inline WaitForDownload downloaded(std::shared_ptr<Download> d)
{
    WaitForDownload w;
    w.request = d->request();
    w.download = std::move(d);
    return w;
}

} // namespace tvx
