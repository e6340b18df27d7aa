#include "Download.h"

#include "DataFolder.h"

#include <QFileInfo>
#include <QSaveFile>

namespace tvx {

namespace {
constexpr char pdfSignature[] = "%PDF-";
constexpr qsizetype signatureLength = sizeof(pdfSignature) - 1;
} // namespace

// Shared with the transfer's writer, which may outlive the Download by a poll.
struct Download::Sink
{
    std::unique_ptr<QSaveFile> file;
    QByteArray head;
    bool notPdf = false;
    bool writeFailed = false;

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
        if (file->write(data, n) != n) {
            writeFailed = true;
            return false;
        }
        return true;
    }
};

std::shared_ptr<Download> Download::start(const QString &url, const QString &destPath)
{
    std::shared_ptr<Download> d(new Download);
    d->m_url = url;
    d->m_dest = destPath;
    d->m_sink = std::make_shared<Sink>();
    if (!DataFolder::ensureFolder(QFileInfo(destPath).absolutePath())) {
        d->m_outcome = Outcome::FileError;
        d->m_error = QStringLiteral("Could not create the folder of ") + destPath;
        return d;
    }
    d->m_sink->file = std::make_unique<QSaveFile>(destPath);
    if (!d->m_sink->file->open(QIODevice::WriteOnly)) {
        d->m_outcome = Outcome::FileError;
        d->m_error = d->m_sink->file->errorString();
        d->m_sink->file.reset();
        return d;
    }
    d->m_request = Http::getStreamed(url, [sink = d->m_sink](const char *data, qsizetype n) {
        return sink->write(data, n);
    });
    return d;
}

Download::~Download()
{
    // An unsettled temporary file is removed by QSaveFile without committing.
    if (m_sink && m_sink->file)
        m_sink->file->cancelWriting();
    if (m_sink)
        m_sink->file.reset();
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
        m_outcome = Outcome::FileError;
        m_error = sink.file->errorString();
    } else if (!r.succeeded()) {
        m_outcome = Outcome::NetworkError;
        m_error = r.errorText();
    } else if (!sink.file->commit()) {
        m_outcome = Outcome::FileError;
        m_error = sink.file->errorString();
    } else {
        m_outcome = Outcome::Saved;
    }
    if (m_outcome != Outcome::Saved)
        sink.file->cancelWriting();
    sink.file.reset(); // destroying an uncommitted QSaveFile removes its temporary file
}

} // namespace tvx
