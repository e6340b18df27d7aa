#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tvx {

// The outcome of a finished request: no answer at all (network, name lookup,
// connection or transfer failure, an answer over the size cap), an answer with
// an HTTP error status (400 and above), or success.
enum class HttpOutcome { Pending, NetworkError, HttpError, Success };

class HttpRequest
{
public:
    bool isDone() const { return m_outcome != HttpOutcome::Pending; }
    HttpOutcome outcome() const { return m_outcome; }
    bool succeeded() const { return m_outcome == HttpOutcome::Success; }
    int status() const { return m_status; } // 0 when there was no answer
    const QByteArray &body() const { return m_body; }
    QString url() const { return m_url; }
    // The platform's error text: the transfer error, or "HTTP/1.1 404 Not Found".
    QString errorText() const { return m_error; }
    QByteArray contentType() const { return m_contentType; }
    // The last answer's status line, also kept when the transfer was cut.
    QByteArray statusLine() const { return m_statusLine; }
    // Progress of the body so far, also while the request runs: bytes received
    // and the size the answer announced (-1 when it announced none).
    qint64 bytesReceived() const { return m_received; }
    qint64 reportedSize() const { return m_reportedSize; }

    // The body as text: UTF-8 unless the answer names another character set.
    QString text() const;
    // The body, or no value when the request failed (distinct from an empty body).
    std::optional<QByteArray> bytes() const;
    QImage image() const; // null image on failure or undecodable bytes

    // Calls `hook` on the UI thread the moment the request has finished (at
    // once when it already has), outside any frame: for a step that must
    // follow the answer without waiting for one. The finish then asks for no
    // frame of its own; the hook does when it needs one. A later hook
    // replaces it.
    void whenDone(std::function<void()> hook);

private:
    friend class Http;
    friend struct HttpTransfer;
    QString m_url;
    HttpOutcome m_outcome = HttpOutcome::Pending;
    int m_status = 0;
    QByteArray m_body;
    QByteArray m_contentType;
    QByteArray m_statusLine;
    QString m_error;
    qint64 m_received = 0;
    qint64 m_reportedSize = -1;
    std::function<void()> m_whenDone;
};

// Takes a streamed body piece by piece; returning false cuts the transfer.
using BodyWriter = std::function<bool(const char *data, qsizetype size)>;

using FormFields = QList<QPair<QString, QString>>;

// Asynchronous HTTP on one libcurl multi handle driven by the event loop (its
// sockets and timers). A completion asks the frame loop for a frame at once,
// which resumes the waiting task. A request nobody holds any more is cancelled
// at the next frame (poll). UI thread only: a worker uses BlockingHttp.
class Http
{
public:
    static std::shared_ptr<HttpRequest> get(const QString &url);
    static std::shared_ptr<HttpRequest> postForm(const QString &url, const FormFields &fields);
    // A GET whose body is handed to `writer` as it arrives and never held in
    // memory (body() stays empty). The body is not asked compressed, so it
    // arrives as the answer announced it. A body over `maxBytes` (when given,
    // and never over the MaxBodyBytes setting) is cut off as a network error.
    static std::shared_ptr<HttpRequest> getStreamed(const QString &url, BodyWriter writer, qint64 maxBytes = 0);
    static void poll();
    static int inFlight();
    static void cancelAll();

private:
    static std::shared_ptr<HttpRequest> start(const QString &url, const QByteArray *postBody,
                                              BodyWriter writer = {}, qint64 maxBytes = 0);
};

// Decodes `body` by the charset named in `contentType` (UTF-8 by default).
QString decodeBody(const QByteArray &body, const QByteArray &contentType);
QByteArray encodeForm(const FormFields &fields);

} // namespace tvx
