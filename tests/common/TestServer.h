#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace tvx::test {

// A scripted HTTP server on 127.0.0.1 and a free port, for tests. Each route
// (method + path) answers with a scripted reply; every request is recorded.
class TestServer
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;          // wait before answering
        bool dropMidBody = false; // announce the whole body, send half, close
        bool never = false;       // hold the request until the server stops
        bool endless = false;     // a body that never ends (after `body`)
        int announcedLength = -1; // when set: this Content-Length, however long the body sent
        int chunkBytes = 0;       // with chunkEveryMs: send the body in pieces of this size,
        int chunkEveryMs = 0;     // one every chunkEveryMs (a drip, or a slow download)
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray query; // the raw query text, without "?"
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
        QByteArray queryValue(const QByteArray &name) const; // decoded
    };
    using Handler = std::function<Reply(const Request &)>;
    // Tls serves https with a freshly made self-signed certificate, which no
    // client that verifies certificates accepts.
    enum class Transport { Plain, Tls };

    explicit TestServer(Transport transport = Transport::Plain);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    int port() const;
    QString url(const QString &path = QString()) const; // "http(s)://127.0.0.1:PORT" + path

    void on(const QByteArray &method, const QByteArray &path, Reply reply);
    void on(const QByteArray &method, const QByteArray &path, Handler handler);
    void get(const QByteArray &path, Reply reply) { on("GET", path, std::move(reply)); }

    QList<Request> requests() const;
    int count(const QByteArray &path) const;
    void clearRequests();

    static Reply json(const QByteArray &body, int status = 200);
    // An address on which nothing listens: a server's port after it has gone.
    static QString closedUrl(const QString &path = QStringLiteral("/x"));

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tvx::test
