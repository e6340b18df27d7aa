#include "Download.h"

#include "DataFolder.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace tvx {

namespace {
constexpr char pdfSignature[] = "%PDF-";
constexpr qsizetype signatureLength = sizeof(pdfSignature) - 1;
// Writers put the end marker last, followed at most by a line break or some
// padding; a file cut short has none in its last kilobyte.
constexpr char pdfEndMarker[] = "%%EOF";
constexpr qsizetype tailLength = 1024;

bool isDiskFull(int code)
{
    return code == ENOSPC
#ifdef EDQUOT
           || code == EDQUOT
#endif
        ;
}
} // namespace

// Shared with the transfer's writer, which may outlive the Download by a poll.
struct Download::Sink
{
    std::unique_ptr<QSaveFile> file;
    QByteArray head;
    QByteArray tail; // the last bytes, for the end marker
    bool notPdf = false;
    bool writeFailed = false;
    int writeErrno = 0;    // the system's cause of a failed write, 0 unknown
    QString writeError;    // its text, taken when it happened

    bool write(const char *data, qsizetype n)
    {
        if (!file)
            return false; // abandoned
        if (head.size() < signatureLength) {
            head.append(data, qMin(n, signatureLength - head.size()));
            if (!QByteArray(pdfSignature).startsWith(head)) {
                notPdf = true; // no need to fetch the rest of an error page
                return false;
            }
        }
        errno = 0;
        if (file->write(data, n) != n) {
            failed();
            return false;
        }
        if (n >= tailLength) {
            tail = QByteArray(data + n - tailLength, tailLength);
        } else {
            tail.append(data, n);
            if (tail.size() > tailLength)
                tail.remove(0, tail.size() - tailLength);
        }
        return true;
    }

    // Keeps the cause as the system gave it: the device's own text may be
    // replaced by a later call.
    void failed()
    {
        writeFailed = true;
        writeErrno = errno;
        writeError = writeErrno ? qt_error_string(writeErrno) : file->errorString();
    }
};

qint64 Download::limitFor(std::optional<qint64> expectedSize)
{
    const qint64 cap = Settings::instance().maxBodyBytes();
    if (!expectedSize || *expectedSize <= 0)
        return cap;
    return qMin(cap, *expectedSize * kSizeFactor + kSizeSlack);
}

std::shared_ptr<Download> Download::start(const QString &url, const QString &destPath,
                                          std::optional<qint64> expectedSize)
{
    std::shared_ptr<Download> d(new Download);
    d->m_url = url;
    d->m_dest = destPath;
    d->m_sink = std::make_shared<Sink>();
    for (QString folder = QFileInfo(destPath).absolutePath(); !QFileInfo::exists(folder) && DataFolder::isInside(folder);
         folder = QFileInfo(folder).absolutePath())
        d->m_foldersMade.append(folder);
    if (!DataFolder::ensureFolder(QFileInfo(destPath).absolutePath())) {
        d->m_outcome = Outcome::FileError;
        d->m_error = QStringLiteral("Could not create the folder of ") + destPath;
        d->removeFoldersMade();
        return d;
    }
    d->m_sink->file = std::make_unique<QSaveFile>(destPath);
    errno = 0;
    if (!d->m_sink->file->open(QIODevice::WriteOnly)) {
        d->m_sink->failed();
        d->settleFileError();
        d->m_sink->file.reset();
        d->removeFoldersMade();
        return d;
    }
    d->m_request = Http::getStreamed(
        url, [sink = d->m_sink](const char *data, qsizetype n) { return sink->write(data, n); },
        limitFor(expectedSize));
    return d;
}

Download::~Download()
{
    // An unsettled temporary file is removed by QSaveFile without committing.
    if (m_sink && m_sink->file)
        m_sink->file->cancelWriting();
    if (m_sink)
        m_sink->file.reset();
    if (m_outcome != Outcome::Saved)
        removeFoldersMade();
}

void Download::removeFoldersMade()
{
    // Only empty folders go: another file saved into one meanwhile keeps it.
    for (const QString &folder : std::as_const(m_foldersMade))
        if (!QDir().rmdir(folder))
            break;
    m_foldersMade.clear();
}

void Download::settleFileError()
{
    m_outcome = isDiskFull(m_sink->writeErrno) ? Outcome::DiskFull : Outcome::FileError;
    m_error = m_sink->writeError + QStringLiteral(" (") + m_dest + QLatin1Char(')');
}

void Download::finish()
{
    if (isDone() || !m_request || !m_request->isDone())
        return;
    Sink &sink = *m_sink;
    const HttpRequest &r = *m_request;
    const QByteArray statusLine = r.statusLine();
    const int lineStatus = statusLine.split(' ').value(1).toInt();
    if (r.outcome() == HttpOutcome::HttpError || lineStatus >= 400) {
        m_outcome = Outcome::HttpError;
        m_error = r.outcome() == HttpOutcome::HttpError ? r.errorText() : QString::fromLatin1(statusLine);
    } else if (sink.notPdf || (r.succeeded() && sink.head.size() < signatureLength)) {
        m_outcome = Outcome::NotPdf;
        m_error = QStringLiteral("The answer is not a PDF document: ") + r.url();
    } else if (sink.writeFailed) {
        settleFileError();
    } else if (!r.succeeded()) {
        m_outcome = Outcome::NetworkError;
        m_error = r.errorText();
    } else if (r.reportedSize() >= 0 && r.bytesReceived() != r.reportedSize()) {
        m_outcome = Outcome::Incomplete;
        m_error = QStringLiteral("The document came with %1 bytes of the %2 announced: ")
                      .arg(r.bytesReceived())
                      .arg(r.reportedSize())
                      + r.url();
    } else if (!sink.tail.contains(pdfEndMarker)) {
        m_outcome = Outcome::Incomplete;
        m_error = QStringLiteral("The document has no end marker, it is cut short: ") + r.url();
    } else {
        // Everything reaches the disk before the rename: a buffered write that
        // fails only here must not leave a cut file in place of the old one.
        errno = 0;
        if (!sink.file->flush() || sink.file->error() != QFileDevice::NoError) {
            sink.failed();
            settleFileError();
        } else if (errno = 0; !sink.file->commit()) {
            sink.failed();
            settleFileError();
        } else {
            m_outcome = Outcome::Saved;
        }
    }
    if (m_outcome != Outcome::Saved && sink.file)
        sink.file->cancelWriting();
    sink.file.reset(); // destroying an uncommitted QSaveFile removes its temporary file
    if (m_outcome != Outcome::Saved)
        removeFoldersMade();
}

} // namespace tvx
