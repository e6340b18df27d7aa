#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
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
};

// Takes a streamed body piece by piece; returning false cuts the transfer.
using BodyWriter = std::function<bool(const char *data, qsizetype size)>;

using FormFields = QList<QPair<QString, QString>>;

// Ends the requests of one chain on the network thread (below): set from any
// thread, seen there at once.
class NetworkCancel
{
public:
    void cancel();
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_cancelled{false};
};

// A GET on the network thread, for a chain of requests that must not wait for
// the UI thread between its steps (a picture's lookup, then the picture): the
// transfer runs there, and `onDone` is called there the moment it has ended,
// with its outcome set; a request whose chain was cancelled ends at once as a
// network error "Cancelled". `onDone` may start the chain's next request; it
// must not touch objects of the UI thread. The size cap and the stall limit
// come with the request, read from the settings by the caller on the UI
// thread, so that nothing there is read from the network thread.
struct NetworkGet
{
    QString url;
    qint64 maxBytes = 0;
    long stallSeconds = 0;
    std::shared_ptr<NetworkCancel> cancel;
    std::function<void(const HttpRequest &)> onDone;
};

// Asynchronous HTTP on one libcurl multi handle driven by the event loop (its
// sockets and timers). A completion asks the frame loop for a frame at once,
// which resumes the waiting task. A request nobody holds any more is cancelled
// at the next frame (poll). UI thread only: a worker uses BlockingHttp. Beside
// it, a second multi handle on a thread of its own serves chains that go on
// from one answer to the next request there (getOnNetworkThread); it keeps
// its connections open from one chain to the next, as the first does.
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
    // Callable from any thread; see NetworkGet.
    static void getOnNetworkThread(NetworkGet get);
    static void poll();
    // Requests under way, on the UI thread's handle and on the network thread.
    static int inFlight();
    // Ends them all; those of the network thread have ended when it returns.
    static void cancelAll();

private:
    static std::shared_ptr<HttpRequest> start(const QString &url, const QByteArray *postBody,
                                              BodyWriter writer = {}, qint64 maxBytes = 0);
};

// Decodes `body` by the charset named in `contentType` (UTF-8 by default).
QString decodeBody(const QByteArray &body, const QByteArray &contentType);
QByteArray encodeForm(const FormFields &fields);

} // namespace tvx
