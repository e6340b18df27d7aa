/*
 * Runs an HTTP or HTTPS server on its own thread and answers from a table of handlers keyed by
 * method and path. Each request is copied, recorded and matched under a mutex; the handler then
 * runs unlocked, and its reply decides how the body is sent: whole, endless, in pieces, or broken
 * off. The test thread changes routes and reads the record under the same mutex. Shutdown raises a
 * flag and wakes held requests before the thread is joined.
 */
#include "TestServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QHash>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tvx::test {

// The first match wins, whatever its case. A missing header and one with an empty value both give
// an empty result.
QByteArray TestServer::Request::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QByteArray TestServer::Request::queryValue(const QByteArray &name) const
{
    const QUrlQuery q(QString::fromUtf8(query));
    // Percent escapes are decoded, but QUrlQuery leaves a "+" as a plus, not a space.
    return q.queryItemValue(QString::fromUtf8(name), QUrl::FullyDecoded).toUtf8();
}

namespace {

// A certificate for 127.0.0.1 signed by its own key.
struct SelfSigned
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();

    SelfSigned()
    {
        // The version field counts from zero, so 2 means X.509 v3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Offsets in seconds from now: valid from an hour ago until an hour ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, as in any self-signed certificate. Signing comes
        // last because the signature covers all fields set before it.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

std::unique_ptr<httplib::Server> makeServer(TestServer::Transport transport)
{
    if (transport == TestServer::Transport::Plain)
        return std::make_unique<httplib::Server>();
    const SelfSigned credentials; // the server keeps its own references
    return std::make_unique<httplib::SSLServer>(credentials.cert, credentials.key);
}

} // namespace

struct TestServer::Impl
{
    explicit Impl(Transport t) : server(makeServer(t)), scheme(t == Transport::Tls ? "https" : "http") {}
    std::unique_ptr<httplib::Server> server;
    QString scheme;
    std::thread thread;
    int port = 0;
    // Guards `routes` and `requests`, and goes with `stopped` for the waits on `stopping`.
    mutable std::mutex mutex;
    std::condition_variable stopped;
    std::atomic<bool> stopping{false};
    QHash<QByteArray, Handler> routes;
    QList<Request> requests;

    // Called on the server's worker threads, possibly for several requests at once.
    void serve(const httplib::Request &req, httplib::Response &res)
    {
        Request r;
        r.method = QByteArray::fromStdString(req.method);
        r.path = QByteArray::fromStdString(req.path);
        // The query is cut from the raw target and keeps its escapes: "/a?x=%20" gives "x=%20".
        const auto q = req.target.find('?');
        if (q != std::string::npos)
            r.query = QByteArray::fromStdString(req.target.substr(q + 1));
        for (const auto &[k, v] : req.headers)
            r.headers.append({QByteArray::fromStdString(k), QByteArray::fromStdString(v)});
        r.body = QByteArray::fromStdString(req.body);
        Handler handler;
        {
            // The request is recorded before the lookup, so one without a route counts too. The
            // handler is copied out and called after the lock is released: it may then use on() or
            // requests() itself, and a slow one does not hold up other requests.
            std::lock_guard lock(mutex);
            requests.append(r);
            handler = routes.value(r.method + ' ' + r.path);
        }
        if (!handler) {
            res.status = 404;
            res.set_content("no such route", "text/plain");
            return;
        }
        const Reply reply = handler(r);
        if (reply.never) {
            std::unique_lock lock(mutex);
            // The wait releases the mutex, and its condition also covers a stop that came before
            // the wait began.
            stopped.wait(lock, [this] { return stopping.load(); });
            res.status = 503;
            return;
        }
        if (reply.delayMs > 0) {
            std::unique_lock lock(mutex);
            // A stop only cuts the delay short; the reply is still prepared below.
            stopped.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return stopping.load(); });
        }
        res.status = reply.status;
        for (const auto &[k, v] : reply.headers)
            res.set_header(k.toStdString(), v.toStdString());
        const std::string type = reply.contentType.toStdString();
        // The special bodies exclude one another, and the first one set wins: endless, announced
        // length, pieces, then a drop.
        if (reply.endless) {
            const std::string start = reply.body.toStdString();
            // The provider is called again and again with the number of bytes sent so far. It runs
            // after this method has returned, so it holds its own copy of the text. Returning
            // false ends the transfer.
            res.set_chunked_content_provider(type, [this, start](size_t offset, httplib::DataSink &sink) {
                static const std::string block(64 * 1024, 'x');
                if (offset == 0 && !start.empty())
                    return sink.write(start.data(), start.size());
                return !stopping.load() && sink.write(block.data(), block.size());
            });
        } else if (reply.announcedLength >= 0) {
            const std::string body = reply.body.toStdString();
            // With 10 announced and a body of 4, the first call sends 4 bytes. The next, at offset
            // 4, returns false, and the client is left 6 bytes short.
            res.set_content_provider(size_t(reply.announcedLength), type,
                                     [body](size_t offset, size_t, httplib::DataSink &sink) {
                                         return offset == 0 && sink.write(body.data(), body.size());
                                     });
        } else if (reply.chunkBytes > 0 && reply.chunkEveryMs > 0) {
            const std::string body = reply.body.toStdString();
            const size_t piece = size_t(reply.chunkBytes);
            const auto pause = std::chrono::milliseconds(reply.chunkEveryMs);
            res.set_content_provider(body.size(), type, [this, body, piece, pause](size_t offset, size_t,
                                                                                 httplib::DataSink &sink) {
                // The first piece goes out without a pause. A body of 10 in pieces of 4 is sent as
                // 4, 4 and 2, with a pause before the second and the third. A stop during a pause
                // breaks the body off.
                if (offset > 0) {
                    std::unique_lock lock(mutex);
                    if (stopped.wait_for(lock, pause, [this] { return stopping.load(); }))
                        return false;
                }
                return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
            });
        } else if (reply.dropMidBody) {
            const std::string body = reply.body.toStdString();
            // A body of 100 bytes is announced as 1100 and 50 are sent; the next call, at offset
            // 50, gives up.
            res.set_content_provider(body.size() + 1000, type, [body](size_t offset, size_t, httplib::DataSink &sink) {
                if (offset == 0)
                    sink.write(body.data(), body.size() / 2);
                return offset == 0; // then give up: the connection closes mid-body
            });
        } else {
            res.set_content(reply.body.toStdString(), type);
        }
    }
};

TestServer::TestServer(Transport transport) : d(std::make_unique<Impl>(transport))
{
    auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->serve(req, res); };
    // The pattern matches every path, so the choice of route, and the 404 for an unknown one, is
    // left to serve().
    d->server->Get(".*", handler);
    d->server->Post(".*", handler);
    d->server->Put(".*", handler);
    d->server->Patch(".*", handler);
    d->server->Delete(".*", handler);
    // One request per connection, so no idle connection is kept open between requests.
    d->server->set_keep_alive_max_count(1);
    d->server->set_tcp_nodelay(true);
    // Bound before the thread starts, so the port is known to url() and the listener need not
    // report it back.
    d->port = d->server->bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // Once the constructor returns, the server is running, so a test can send requests at once.
    while (!d->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer()
{
    {
        std::lock_guard lock(d->mutex);
        // Set under the mutex: otherwise a request could check the flag, miss the notification
        // that follows, and wait on.
        d->stopping = true;
    }
    // Held requests must wake before the join, which waits for the server's work to end; one
    // marked `never` would block it for good.
    d->stopped.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
}

int TestServer::port() const { return d->port; }

QString TestServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(d->scheme).arg(d->port) + path;
}

void TestServer::on(const QByteArray &method, const QByteArray &path, Reply reply)
{
    // The reply is captured by value, so each request to the route gets the same answer.
    on(method, path, Handler([reply](const Request &) { return reply; }));
}

void TestServer::on(const QByteArray &method, const QByteArray &path, Handler handler)
{
    std::lock_guard lock(d->mutex);
    // Replaces an earlier handler for the same route, also while the server is running.
    d->routes.insert(method + ' ' + path, std::move(handler));
}

QList<TestServer::Request> TestServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

int TestServer::count(const QByteArray &path) const
{
    std::lock_guard lock(d->mutex);
    int n = 0;
    // Counts the path under any method. The query is kept apart, so "/a?x=1" counts as "/a".
    for (const Request &r : d->requests)
        n += r.path == path ? 1 : 0;
    return n;
}

void TestServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

TestServer::Reply TestServer::json(const QByteArray &body, int status)
{
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "application/json; charset=utf-8";
    return r;
}

QString TestServer::closedUrl(const QString &path)
{
    const TestServer gone;
    // The address is built while the server still holds its port; the destructor then stops it, so
    // nothing of this server listens there.
    return gone.url(path);
}

} // namespace tvx::test
