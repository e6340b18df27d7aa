/*
 * Runs the asynchronous and the blocking HTTP clients against a local TestServer and checks what a
 * caller gets back: outcome, status, body, decoded text, image and error text. Tests that cover
 * both clients go through fetch, which brings either answer into one Fetched value, so the same
 * expectations hold for both rows. Each test creates its TempEnv first, then changes settings and
 * adds routes, and only then sends the request that uses them. The remaining tests look at timing
 * and lifetime: which frame resumes a waiting task, which thread runs a callback, and what is
 * still in flight once a request is cancelled or dropped.
 */
#include "BlockingHttp.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestServer.h"

#include <QBuffer>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <mutex>

using namespace tvx;
using tvx::test::stepUntil;
using tvx::test::TestServer;

// QTest::addColumn and QFETCH carry the enum through Qt's meta-type system, which needs this
// declaration, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tvx::HttpOutcome)

namespace {

// What either handle made of one GET, in the async request's terms.
struct Fetched
{
    // Pending can reach a check only from the async branch of fetch, when the request is handed
    // back before it has ended.
    HttpOutcome outcome = HttpOutcome::Pending;
    int status = 0;
    QByteArray body;
    QString error;
};

// Returns only when the request has ended or the async wait has run out. The result of stepUntil
// is not looked at here, so a request still running after the wait is returned as it stands and
// the caller's outcome check reports it.
Fetched fetch(bool blocking, const QString &url)
{
    if (blocking) {
        const BlockingResponse r = BlockingHttp::request("GET", url);
        // An unanswered request has status 0, which the status test alone would turn into Success,
        // so answered is looked at first. With an answer, 399 gives Success and 400 gives
        // HttpError.
        const HttpOutcome o = !r.answered ? HttpOutcome::NetworkError
                              : r.status >= 400 ? HttpOutcome::HttpError
                                                : HttpOutcome::Success;
        return {o, r.status, r.body, r.errorText};
    }
    // The handle is held for the whole wait, because a request nobody holds is given up.
    const auto req = Http::get(url);
    stepUntil([&] { return req->isDone(); }, 40000);
    return {req->outcome(), req->status(), req->body(), req->errorText()};
}

// Serves /r/N as a redirect to /r/N-1 and /r/0 as the end of the chain.
void addRedirectChain(TestServer &server, int length)
{
    // Adds length + 1 routes, so length counts the redirects and not the requests: from /r/5 a
    // client follows five redirects and sends six requests.
    for (int i = 0; i <= length; ++i) {
        TestServer::Reply reply;
        if (i == 0) {
            reply.body = "end of chain";
        } else {
            reply.status = 302;
            reply.headers = {{"Location", "/r/" + QByteArray::number(i - 1)}};
        }
        server.get("/r/" + QByteArray::number(i), reply);
    }
}

// Waits for the request to complete, then notes the frame in which it was resumed. The request is
// taken by value, so the suspended coroutine keeps a share of it. The number is written through
// the pointer after the wait, so its target must outlive the task; it stays untouched if the task
// ends while still waiting.
Task awaitRequest(std::shared_ptr<HttpRequest> req, quint64 *resumedInFrame)
{
    co_await completion(req);
    *resumedInFrame = FrameLoop::instance().frameNumber();
}

// Both handles share the rules of the common options: run such rows for each.
void addForBothHandles(const char *name, const std::function<void(QTestData &)> &columns)
{
    // The blocking value is streamed here, so a test must declare that bool column first and the
    // callback adds the remaining values in column order. The name "endless" gives the rows "async
    // endless" and "blocking endless".
    for (const bool blocking : {false, true})
        columns(QTest::addRow("%s %s", blocking ? "blocking" : "async", name) << blocking);
}

} // namespace

// Qt Test runs the private slots one after another in one process, and a slot whose name ends in
// _data fills the rows for its namesake. Http, FrameLoop and Settings are therefore shared by all
// tests here, and a request left running by one test would show in the in-flight counts of a later
// one.
class TestHttp : public QObject
{
    Q_OBJECT

private slots:
    void textIsDecodedByTheDeclaredCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The accented letters take one byte each in ISO-8859-1 and two in UTF-8, so decoding with
        // the wrong one of the two gives a different text.
        const QString accented = QStringLiteral("Gr\u00fc\u00dfe \u00e9t\u00e9");
        QTest::newRow("no charset is UTF-8") << QByteArray("text/plain") << accented.toUtf8() << accented;
        QTest::newRow("ISO-8859-1") << QByteArray("text/plain; charset=ISO-8859-1") << accented.toLatin1() << accented;
        QTest::newRow("quoted, lower case, among other parameters")
            << QByteArray("text/html; format=flowed; charset=\"iso-8859-1\"") << accented.toLatin1() << accented;
        // Byte 0x80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so
        // this row fails if the two are treated alike.
        QTest::newRow("windows-1252") << QByteArray("text/plain;charset=windows-1252") << QByteArray("\x80 5")
                                      << QStringLiteral("\u20ac 5");
        QTest::newRow("unknown charset falls back to UTF-8")
            << QByteArray("text/plain; charset=x-no-such-set") << accented.toUtf8() << accented;
        // 0xC3 opens a two-byte sequence, but 0x28 cannot continue it: 0xC3 alone becomes U+FFFD
        // and 0x28 stays as "(". 0xFF cannot occur in UTF-8 at all and gives the second U+FFFD.
        QTest::newRow("not valid UTF-8") << QByteArray("application/json; charset=utf-8")
                                         << QByteArray("ok \xC3\x28 \xFF end") << QStringLiteral("ok \ufffd( \ufffd end");
    }
    void textIsDecodedByTheDeclaredCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        test::TempEnv env;
        TestServer server;
        TestServer::Reply reply;
        reply.body = body;
        reply.contentType = contentType;
        server.get("/t", reply);

        const auto req = Http::get(server.url("/t"));
        QVERIFY(stepUntil([&] { return req->isDone(); }));
        QCOMPARE(req->outcome(), HttpOutcome::Success);
        QCOMPARE(req->text(), text);
    }

    void outcomeTellsFailuresApart_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<HttpOutcome>("outcome");
        for (const bool blocking : {false, true}) {
            const char *h = blocking ? "blocking" : "async";
            QTest::addRow("%s no answer", h) << blocking << 0 << HttpOutcome::NetworkError;
            QTest::addRow("%s 200", h) << blocking << 200 << HttpOutcome::Success;
            // 399 and 400 lie on either side of the border at which an answer starts to count as
            // an error.
            QTest::addRow("%s 399", h) << blocking << 399 << HttpOutcome::Success;
            QTest::addRow("%s 400", h) << blocking << 400 << HttpOutcome::HttpError;
            QTest::addRow("%s 404", h) << blocking << 404 << HttpOutcome::HttpError;
            QTest::addRow("%s 500", h) << blocking << 500 << HttpOutcome::HttpError;
        }
    }
    void outcomeTellsFailuresApart()
    {
        QFETCH(bool, blocking);
        QFETCH(int, status);
        QFETCH(HttpOutcome, outcome);
        test::TempEnv env;
        TestServer server;
        const QByteArray body = "answer " + QByteArray::number(status);
        TestServer::Reply reply;
        reply.status = status;
        reply.body = body;
        server.get("/a", reply);

        // Status 0 is never served. That row goes to an address where nothing listens, and the
        // route added above stays unused.
        const Fetched f = fetch(blocking, status == 0 ? TestServer::closedUrl() : server.url("/a"));
        QCOMPARE(f.outcome, outcome);
        QCOMPARE(f.status, status);
        // Error answers keep their body: the help desk explains its refusals there.
        QCOMPARE(f.body, status == 0 ? QByteArray() : body);
        // The error text is empty exactly when the outcome is Success, so callers may use either
        // to tell a failure.
        if (outcome == HttpOutcome::Success)
            QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
        else
            QVERIFY(!f.error.isEmpty());
        // An HTTP error names its status in the text, such as 404; a network error has no status
        // to name.
        if (outcome == HttpOutcome::HttpError)
            QVERIFY2(f.error.contains(QString::number(status)), qPrintable(f.error));
    }

    void bytesAndImageOnlyOnSuccess_data()
    {
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasBytes");
        QTest::addColumn<QSize>("imageSize"); // empty: a null image
        const QByteArray png = test::pictureBytes("PNG", QColor(10, 200, 30), QSize(3, 2));
        QTest::newRow("200 picture") << 200 << png << true << QSize(3, 2);
        QTest::newRow("200 empty body") << 200 << QByteArray() << true << QSize(0, 0);
        QTest::newRow("200 not a picture") << 200 << QByteArray("<html>") << true << QSize(0, 0);
        // The body is a valid picture, so only the status can be what withholds it.
        QTest::newRow("404 with a picture") << 404 << png << false << QSize(0, 0);
        QTest::newRow("no answer") << 0 << QByteArray() << false << QSize(0, 0);
    }
    void bytesAndImageOnlyOnSuccess()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasBytes);
        QFETCH(QSize, imageSize);
        test::TempEnv env;
        TestServer server;
        TestServer::Reply reply;
        reply.status = status;
        reply.body = body;
        // Sent as PNG in every row, so the declared type cannot be what makes the "<html>" row
        // give a null image.
        reply.contentType = "image/png";
        server.get("/img", reply);

        const auto req = Http::get(status == 0 ? TestServer::closedUrl() : server.url("/img"));
        QVERIFY(stepUntil([&] { return req->isDone(); }));
        // The optional keeps two cases apart that an empty array would merge: a 200 with an empty
        // body has a value of no bytes, while a 404 or no answer has no value.
        const std::optional<QByteArray> bytes = req->bytes();
        QCOMPARE(bytes.has_value(), hasBytes);
        if (hasBytes)
            QCOMPARE(*bytes, body);
        const QImage img = req->image();
        QCOMPARE(img.size(), imageSize);
        // A null image has the size 0 by 0, which counts as empty, so no pixel is read from it.
        // (2, 1) is the last pixel of the 3 by 2 picture.
        if (!imageSize.isEmpty())
            QCOMPARE(img.pixelColor(2, 1), QColor(10, 200, 30));
    }

    void postFormIsUrlEncoded()
    {
        test::TempEnv env;
        TestServer server;
        server.on("POST", "/form", TestServer::Reply{});
        // The body must keep this order. A space goes out as %20, the "ü" as its two UTF-8 bytes
        // %C3%BC, and a null value still sends its name, as "empty=".
        const FormFields fields{{"name", QStringLiteral("Ann & Bob")},
                                {"q", QStringLiteral("a+b=c")},
                                {"city", QStringLiteral("Z\u00fcrich")},
                                {"empty", QString()}};

        const auto req = Http::postForm(server.url("/form"), fields);
        QVERIFY(stepUntil([&] { return req->isDone(); }));
        QCOMPARE(req->outcome(), HttpOutcome::Success);
        const QList<TestServer::Request> seen = server.requests();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].method, QByteArray("POST"));
        QCOMPARE(seen[0].path, QByteArray("/form"));
        QVERIFY(seen[0].header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        // "+" must be escaped: a form decoder reads a bare "+" as a space.
        QCOMPARE(seen[0].body, QByteArray("name=Ann%20%26%20Bob&q=a%2Bb%3Dc&city=Z%C3%BCrich&empty="));
    }

    // A chain on the network thread goes on from each answer there, with no
    // event handled on the UI thread; cancelAll ends it, with every request
    // its ends start in turn, and returns once all have ended.
    void networkThreadChainGoesOnThereAndEndsWithCancelAll()
    {
        test::TempEnv env;
        TestServer server;
        server.get("/a", TestServer::Reply{200, "first"});
        TestServer::Reply never;
        never.never = true;
        server.get("/never", never);
        QThread *ui = QThread::currentThread();
        // Guards errors and onUiThread, which the callbacks write on another thread while this
        // function still runs.
        std::mutex lock;
        QStringList errors;
        bool onUiThread = false;
        // Depth 0 fetches /a, which ends without an error, and starts depth 1 on /never.
        // Cancelling depth 1 starts depth 2, cancelling that starts depth 3, and depth 3 starts
        // nothing: four entries in errors, the last three cancelled. The callbacks hold references
        // to these locals, so all of them must have ended before the function returns.
        std::function<void(int)> chain = [&](int depth) {
            Http::getOnNetworkThread({server.url(depth == 0 ? "/a" : "/never"), 1 << 20, 30, nullptr,
                                      [&, depth](const HttpRequest &r) {
                                          {
                                              // The inner block releases the lock before the next
                                              // request is started. std::mutex is not recursive,
                                              // so a callback that ran within that call would
                                              // otherwise block on it.
                                              std::lock_guard held(lock);
                                              errors.append(r.errorText());
                                              onUiThread = onUiThread || QThread::currentThread() == ui;
                                          }
                                          if (depth < 3)
                                              chain(depth + 1);
                                      }});
        };
        chain(0);
        QElapsedTimer busy;
        busy.start();
        // Sleeps without handling events, so the request for /never can only have been started
        // from the network thread.
        while (server.count("/never") < 1 && busy.elapsed() < 10000)
            QThread::msleep(2);
        QCOMPARE(server.count("/never"), 1);
        QCOMPARE(Http::inFlight(), 1);

        Http::cancelAll();
        QCOMPARE(Http::inFlight(), 0);
        // Taken only after cancelAll has returned. Held during that call, it would block the very
        // callbacks cancelAll waits for.
        std::lock_guard held(lock);
        QCOMPARE(errors, (QStringList{"", "Cancelled", "Cancelled", "Cancelled"}));
        QVERIFY(!onUiThread);
    }

    void manyRequestsInFlightAllComplete()
    {
        test::TempEnv env;
        TestServer server;
        constexpr int n = 20;
        QList<std::shared_ptr<HttpRequest>> reqs;
        for (int i = 0; i < n; ++i) {
            const QByteArray path = "/n/" + QByteArray::number(i);
            TestServer::Reply reply;
            reply.body = "body of " + QByteArray::number(i);
            // The delays run 0, 90, 60, 30 ms and then repeat: i = 0 gives 20 % 4 = 0, i = 1 gives
            // 19 % 4 = 3, and so on.
            reply.delayMs = (n - i) % 4 * 30; // finish out of order
            server.get(path, reply);
            reqs.append(Http::get(server.url(QString::fromLatin1(path))));
        }
        // An exact count, which holds only if the earlier tests left no request behind.
        QCOMPARE(Http::inFlight(), n);

        QVERIFY(stepUntil([&] { return std::all_of(reqs.begin(), reqs.end(), [](auto &r) { return r->isDone(); }); }));
        for (int i = 0; i < n; ++i) {
            QCOMPARE(reqs[i]->outcome(), HttpOutcome::Success);
            // Each body carries its own number, so an answer given to the wrong request would
            // show.
            QCOMPARE(reqs[i]->body(), "body of " + QByteArray::number(i));
        }
        QCOMPARE(Http::inFlight(), 0);
    }

    // The frame in which a poll finds the request complete must also resume
    // the task waiting for it, not the frame after.
    void completionResumesTheTaskInTheSameFrame()
    {
        test::TempEnv env;
        TestServer server;
        TestServer::Reply reply;
        reply.body = "late";
        reply.delayMs = 100;
        server.get("/late", reply);
        QObject owner;
        const auto req = Http::get(server.url("/late"));
        quint64 resumedIn = 0;
        startTask(&owner, awaitRequest(req, &resumedIn));

        FrameLoop &loop = FrameLoop::instance();
        // Zero stands for "not yet", here and in resumedIn. The loop ends after the first frame
        // that leaves the request done, or gives up after 3000 rounds.
        quint64 doneIn = 0;
        for (int i = 0; i < 3000 && !doneIn; ++i) {
            QCoreApplication::processEvents();
            loop.runFrame(1.0 / 60);
            // Read straight after runFrame, so doneIn is the number of the frame just run, whether
            // the request ended while events were handled or within the frame. The task must have
            // noted the same number.
            if (req->isDone())
                doneIn = loop.frameNumber();
            else
                QThread::usleep(500);
        }
        QVERIFY(doneIn != 0);
        QCOMPARE(req->body(), QByteArray("late"));
        QCOMPARE(resumedIn, doneIn);
    }

    // The event loop drives the transfer: it completes with no frame run, and
    // the frame loop is asked for a frame as soon as it has.
    void completionArrivesBetweenFramesAndWakesTheLoop()
    {
        test::TempEnv env;
        TestServer server;
        server.get("/x", TestServer::json("{}"));
        FrameLoop &loop = FrameLoop::instance();
        int wakes = 0;
        loop.setWakeHook([&] { ++wakes; });
        const quint64 frame = loop.frameNumber();
        const auto req = Http::get(server.url("/x"));
        // This macro turns the event loop while it waits but runs no frame itself, so the
        // unchanged frame number below shows that the transfer needed none.
        QTRY_VERIFY_WITH_TIMEOUT(req->isDone(), 5000);
        loop.setWakeHook({});
        QCOMPARE(loop.frameNumber(), frame);
        QCOMPARE(req->body(), QByteArray("{}"));
        // Only the first wake matters; further ones are allowed.
        QVERIFY(wakes >= 1);
    }

    void answersPastTheCapFail_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<int>("size"); // -1: endless
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("fits");
        // Must equal the MaxBodyBytes value the test sets and the number in the expected error
        // text. It is static so that the lambdas, which capture nothing, can bind a reference to
        // it.
        static constexpr int cap = 100000;
        // Text goes compressed, so only the unpacked size can reach the cap;
        // binary goes as it is with its length announced.
        addForBothHandles("endless", [](QTestData &row) { row << -1 << QByteArray("text/plain") << false; });
        addForBothHandles("text one byte over", [](QTestData &row) { row << cap + 1 << QByteArray("text/plain") << false; });
        addForBothHandles("binary one byte over",
                          [](QTestData &row) { row << cap + 1 << QByteArray("application/octet-stream") << false; });
        // The limit is inclusive: 100000 bytes pass and 100001 fail.
        addForBothHandles("text exactly the cap", [](QTestData &row) { row << cap << QByteArray("text/plain") << true; });
        addForBothHandles("binary exactly the cap",
                          [](QTestData &row) { row << cap << QByteArray("application/octet-stream") << true; });
    }
    void answersPastTheCapFail()
    {
        QFETCH(bool, blocking);
        QFETCH(int, size);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, fits);
        test::TempEnv env;
        Settings::instance().set("MaxBodyBytes", "100000");
        TestServer server;
        TestServer::Reply reply;
        // A size of -1 selects the endless reply, and qMax turns it into an empty body, since a
        // negative length is no use to the array.
        reply.endless = size < 0;
        reply.body = QByteArray(qMax(size, 0), 'b');
        reply.contentType = contentType;
        server.get("/big", reply);

        const Fetched f = fetch(blocking, server.url("/big"));
        if (fits) {
            QCOMPARE(f.outcome, HttpOutcome::Success);
            QCOMPARE(f.body.size(), size);
        } else {
            // The server did send a status, yet 0 is expected: an answer past the cap counts as no
            // answer at all, and the part already received is not handed out.
            QCOMPARE(f.outcome, HttpOutcome::NetworkError);
            QCOMPARE(f.status, 0);
            QVERIFY(f.body.isEmpty());
            QVERIFY2(f.error.contains("limit of 100000 bytes"), qPrintable(f.error));
        }
    }

    void failuresOfTransferAndRedirect_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("errorPart"); // empty: success
        // Together with the next row this pins the bound: five redirects are followed, a sixth is
        // refused.
        addForBothHandles("redirect chain of 5", [](QTestData &row) { row << QStringLiteral("/r/5") << QString(); });
        addForBothHandles("redirect chain of 6", [](QTestData &row) { row << QStringLiteral("/r/6") << QStringLiteral("redirects"); });
        addForBothHandles("redirect loop", [](QTestData &row) { row << QStringLiteral("/loop") << QStringLiteral("redirects"); });
        addForBothHandles("redirect to file:", [](QTestData &row) { row << QStringLiteral("/to-file") << QStringLiteral("protocol"); });
        addForBothHandles("redirect to ftp:", [](QTestData &row) { row << QStringLiteral("/to-ftp") << QStringLiteral("protocol"); });
        addForBothHandles("dropped mid-body", [](QTestData &row) { row << QStringLiteral("/drop") << QStringLiteral("partial"); });
    }
    void failuresOfTransferAndRedirect()
    {
        QFETCH(bool, blocking);
        QFETCH(QString, path);
        QFETCH(QString, errorPart);
        test::TempEnv env;
        TestServer server;
        // One chain serves both rows, because /r/5 is the second stop on the way from /r/6.
        addRedirectChain(server, 6);
        auto redirect = [](const QByteArray &to) {
            TestServer::Reply r;
            r.status = 302;
            r.headers = {{"Location", to}};
            return r;
        };
        server.get("/loop", redirect("/loop"));
        server.get("/to-file", redirect("file:///etc/hostname"));
        // Names the port of the running test server, so something does listen there; the failure
        // has to come from the scheme and not from a refused connection.
        server.get("/to-ftp", redirect("ftp://127.0.0.1:" + QByteArray::number(server.port()) + "/r/0"));
        TestServer::Reply drop;
        drop.body = QByteArray(4000, 'd');
        drop.dropMidBody = true;
        server.get("/drop", drop);

        const Fetched f = fetch(blocking, server.url(path));
        if (errorPart.isEmpty()) {
            QCOMPARE(f.outcome, HttpOutcome::Success);
            QCOMPARE(f.body, QByteArray("end of chain"));
            return;
        }
        QCOMPARE(f.outcome, HttpOutcome::NetworkError);
        QVERIFY(f.body.isEmpty());
        QVERIFY2(f.error.contains(errorPart, Qt::CaseInsensitive), qPrintable(f.error));
        // The first request and five followed redirects make six; the sixth answer redirects once
        // more and is not followed.
        if (path == "/loop") // cut off after the bound
            QCOMPARE(server.count("/loop"), 6);
    }

    void onlyHttpAndHttpsAreFetched_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<QString>("url");
        // Where this file exists, a client that read it would hand back a body, which the test
        // checks for.
        addForBothHandles("file", [](QTestData &row) { row << QStringLiteral("file:///etc/hostname"); });
        // Nothing listens there: a refusal must come before any connection.
        addForBothHandles("ftp", [](QTestData &row) { row << QStringLiteral("ftp://127.0.0.1:9/x"); });
    }
    void onlyHttpAndHttpsAreFetched()
    {
        QFETCH(bool, blocking);
        QFETCH(QString, url);
        test::TempEnv env;
        const Fetched f = fetch(blocking, url);
        QCOMPARE(f.outcome, HttpOutcome::NetworkError);
        QVERIFY(f.body.isEmpty());
        QVERIFY2(f.error.contains("protocol", Qt::CaseInsensitive), qPrintable(f.error));
    }

    void certificatesAreVerified_data()
    {
        QTest::addColumn<bool>("blocking");
        // The blocking flag is the only column, so the callback has nothing to add.
        addForBothHandles("self-signed", [](QTestData &) {});
    }
    void certificatesAreVerified()
    {
        QFETCH(bool, blocking);
        test::TempEnv env;
        TestServer server(TestServer::Transport::Tls);
        TestServer::Reply reply;
        reply.body = "should not be read";
        server.get("/x", reply);

        const Fetched f = fetch(blocking, server.url("/x"));
        QCOMPARE(f.outcome, HttpOutcome::NetworkError);
        QVERIFY(f.body.isEmpty());
        // The word tells a failed verification from other network errors, such as a refused
        // connection, which give the same outcome.
        QVERIFY2(f.error.contains("certificate", Qt::CaseInsensitive), qPrintable(f.error));
    }

    // A request without an answer leaves its task suspended. Deleting the owner ends the task
    // without resuming it, and the request ends once its last holder is gone.
    void silentServerKeepsTheTaskWaitingUntilItsOwnerGoes()
    {
        test::TempEnv env;
        TestServer server;
        TestServer::Reply never;
        never.never = true;
        server.get("/never", never);
        FrameLoop &loop = FrameLoop::instance();
        // Compared as a difference, so tasks that were already there do not matter.
        const int tasksBefore = loop.taskCount();
        auto *owner = new QObject;
        auto req = Http::get(server.url("/never"));
        quint64 resumedIn = 0;
        startTask(owner, awaitRequest(req, &resumedIn));

        // Here the wait has to run out: stepUntil returning true would mean that a silent server
        // had completed the request.
        QVERIFY(!stepUntil([&] { return req->isDone(); }, 200));
        QCOMPARE(resumedIn, quint64(0));
        QCOMPARE(loop.taskCount(), tasksBefore + 1);
        QCOMPARE(server.count("/never"), 1);

        // Two holders have to go: the task, whose coroutine keeps a share of the request, and the
        // test's own handle. The frames run afterwards come before the counts are read.
        delete owner;
        req.reset();
        test::stepFrames(2);
        QCOMPARE(loop.taskCount(), tasksBefore);
        QCOMPARE(resumedIn, quint64(0));
        // Nobody holds the request any more: it is given up, not kept open.
        QCOMPARE(Http::inFlight(), 0);
    }

    void failedAnswerBodyIsRedactedThenCut_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("logged");
        const QString echoed = QStringLiteral("Qx7\\/tK\\u002b2mW9=");
        const int cut = BlockingHttp::kLoggedBodyChars;
        QTest::newRow("short, as it is") << QStringLiteral("{\"error\":\"bad\"}") << QStringLiteral("{\"error\":\"bad\"}");
        QTest::newRow("short, echoing the key")
            << QStringLiteral("{\"echo\":\"") + echoed + QStringLiteral("\"}") << QStringLiteral("{\"echo\":\"[redacted]\"}");
        // A key across the cut must not leave its first characters behind.
        const QString longBody = QString(cut - 4, QLatin1Char('x')) + echoed + QString(900, QLatin1Char('y'));
        // The key starts four characters before the cut, so cutting first would leave four of them
        // in the log. Redacted, the text has cut - 4 + 10 + 900 characters: the log keeps the
        // first cut of them, ending in "[red", and reports 906 more.
        const QString redacted = QString(cut - 4, QLatin1Char('x')) + QStringLiteral("[redacted]") + QString(900, QLatin1Char('y'));
        QTest::newRow("long, key across the cut")
            << longBody << redacted.left(cut) + QStringLiteral(" [%1 more characters]").arg(redacted.size() - cut);
    }
    void failedAnswerBodyIsRedactedThenCut()
    {
        QFETCH(QString, body);
        QFETCH(QString, logged);
        test::TempEnv env;
        Settings::instance().set("sKy", "Qx7/tK+2mW9=");
        // Filled in by hand, as logFailedAnswer needs only the response and no server.
        BlockingResponse r;
        r.answered = true;
        r.status = 400;
        r.body = body.toUtf8();
        BlockingHttp::logFailedAnswer(r);
        // The whole captured log is compared, so these two entries must be the only ones.
        QCOMPARE(Log::captured(), (QStringList{"Request failed, Response Code : 400 \nResponse Message : ", logged}));
    }

    void stallLimitEndsSilentAndDrippingAnswers_data()
    {
        QTest::addColumn<bool>("blocking");
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<bool>("cut");
        for (const bool blocking : {false, true}) {
            const char *kind = blocking ? "blocking" : "async";
            QTest::addRow("%s silent", kind) << blocking << QByteArray("/silent") << true;
            QTest::addRow("%s one byte a second", kind) << blocking << QByteArray("/drip") << true;
            QTest::addRow("%s slow but moving", kind) << blocking << QByteArray("/slow") << false;
        }
    }
    void stallLimitEndsSilentAndDrippingAnswers()
    {
        QFETCH(bool, blocking);
        QFETCH(QByteArray, route);
        QFETCH(bool, cut);
        test::TempEnv env;
        Settings::instance().set("StallTimeoutSeconds", "1");
        // Far above the stall limit of one second, so the overall time-out cannot end a blocking
        // request first.
        Settings::instance().set("BlockingTimeoutSeconds", "20");
        TestServer server;
        TestServer::Reply silent;
        silent.never = true;
        server.get("/silent", silent);
        TestServer::Reply drip;
        // Twelve bytes at one a second take about twelve seconds, less than the blocking time-out
        // of 20. Without the stall limit this answer would arrive in full, so the row shows that a
        // trickle is cut as well as silence.
        drip.body = QByteArray(12, 'd');
        drip.chunkBytes = 1;
        drip.chunkEveryMs = 1000;
        server.get("/drip", drip);
        // 40 KB over about two seconds: slower than the limit is long, never still.
        TestServer::Reply slow;
        slow.body = QByteArray(40 * 1024, 's');
        slow.chunkBytes = 1024;
        slow.chunkEveryMs = 50;
        server.get("/slow", slow);

        const Fetched f = fetch(blocking, server.url(QString::fromLatin1(route)));
        if (cut) {
            QCOMPARE(f.outcome, HttpOutcome::NetworkError);
            QCOMPARE(f.status, 0);
            QVERIFY(f.body.isEmpty());
            // The stall limit, not the blocking handle's overall time-out.
            QVERIFY2(f.error.contains("too slow", Qt::CaseInsensitive), qPrintable(f.error));
        } else {
            QCOMPARE(f.outcome, HttpOutcome::Success);
            QCOMPARE(f.body, slow.body);
        }
    }

    void blockingRequestSendsMethodHeadersAndBody_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray() << 200;
        QTest::newRow("POST") << QByteArray("POST") << QByteArray("{\"subject\":\"Leak\"}") << 201;
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray("a=1&b=2") << 200;
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray("{}") << 200;
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray() << 204;
        QTest::newRow("POST refused with a body") << QByteArray("POST") << QByteArray("{}") << 422;
        QTest::newRow("HEAD") << QByteArray("HEAD") << QByteArray() << 200;
    }
    void blockingRequestSendsMethodHeadersAndBody()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        test::TempEnv env;
        // A client that waited for a body after HEAD or a 204 would run into this time-out and
        // fail the check on answered.
        Settings::instance().set("BlockingTimeoutSeconds", "2");
        TestServer server;
        const QByteArray answer = "answer to " + method;
        TestServer::Reply reply;
        reply.status = status;
        // HTTP allows no body in a 204 answer, so none is given to the server.
        reply.body = status == 204 ? QByteArray() : answer;
        server.on(method, "/desk", reply);

        // Passed in lower case although the server is to see the upper-case name: the client has
        // to convert it.
        const BlockingResponse r = BlockingHttp::request(
            method.toLower(), server.url("/desk?from=app"),
            {{"X-Desk-Token", "token-123"}, {"Content-Type", "application/json"}}, body);
        QVERIFY2(r.answered, qPrintable(r.errorText));
        QCOMPARE(r.status, status);
        QCOMPARE(r.body, method == "HEAD" || status == 204 ? QByteArray() : answer);
        // A refusal such as 422 counts as answered and keeps its body, but still brings an error
        // text.
        QCOMPARE(r.errorText.isEmpty(), status < 400);
        const QList<TestServer::Request> seen = server.requests();
        // Exactly one request: the client must not repeat a POST, even when it is refused.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].method, method);
        QCOMPARE(seen[0].query, QByteArray("from=app"));
        QCOMPARE(seen[0].header("X-Desk-Token"), QByteArray("token-123"));
        QCOMPARE(seen[0].body, body);
    }

    void blockingRequestToASilentServerTimesOut()
    {
        test::TempEnv env;
        Settings::instance().set("BlockingTimeoutSeconds", "1");
        TestServer server;
        TestServer::Reply never;
        never.never = true;
        server.get("/never", never);

        const BlockingResponse r = BlockingHttp::request("GET", server.url("/never"));
        QVERIFY(!r.answered);
        QCOMPARE(r.status, 0);
        // The request did arrive, so what timed out was the wait for the answer and not the
        // connection.
        QCOMPARE(server.count("/never"), 1);
        QVERIFY2(r.errorText.contains("Timeout", Qt::CaseInsensitive), qPrintable(r.errorText));
    }
};

// The class with Q_OBJECT stands in a source file, so its moc output is included here, after the
// class is complete.
QTEST_MAIN(TestHttp)
#include "tst_http.moc"
