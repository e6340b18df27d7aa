/*
 * Performs HTTP requests through libcurl along two separate paths. Requests made with `start`
 * belong to a multi handle on the UI thread, driven by Qt socket notifiers and a timer; when one
 * completes, its `HttpRequest` receives the outcome and the frame loop is woken. Requests made
 * with `getOnNetworkThread` pass through a locked inbox to a thread with its own multi handle,
 * which reports each end through a callback. Both build their transfers with `makeTransfer` and
 * record results with `HttpTransfer::finish`. An easy handle must leave its multi handle before
 * the transfer that owns it is destroyed.
 */
#include "Http.h"

#include "CurlSetup.h"
#include "FrameLoop.h"
#include "Log.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tvx {

// One request under way, with the memory curl is given pointers to: the error buffer, the post
// body and the transfer itself. It is therefore held by `unique_ptr` and its address stays the
// same from `makeTransfer` to the end.
struct HttpTransfer
{
    std::shared_ptr<HttpRequest> request;
    CURL *easy = nullptr;
    curl::Sink sink;
    QByteArray url;
    QByteArray postBody;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The destructor body runs before the members are destroyed, so curl lets go of the buffers
    // while they still exist.
    ~HttpTransfer()
    {
        if (easy)
            CurlFunctions::get().easy_cleanup(easy);
    }

    void cancelled()
    {
        request->m_outcome = HttpOutcome::NetworkError;
        request->m_error = QStringLiteral("Cancelled");
    }

    // Turns curl's result into the request's outcome. A transfer that completes with status 404
    // becomes `HttpError` and keeps its body, one with 200 or 304 becomes `Success`, and a broken
    // connection becomes `NetworkError` with status 0.
    void finish(CURLcode code)
    {
        HttpRequest &r = *request;
        long status = 0;
        CurlFunctions::get().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        r.m_contentType = sink.contentType;
        r.m_statusLine = sink.statusLine;
        r.m_reportedSize = sink.contentLength;
        if (code != CURLE_OK) {
            // Like the blocking handle: a failed transfer has no status, even
            // when it was cut off by the cap after the headers had come.
            r.m_outcome = HttpOutcome::NetworkError;
            r.m_status = 0;
            r.m_error = curl::errorText(code, errorBuffer, sink);
            return;
        }
        r.m_status = int(status);
        r.m_body = std::move(sink.body);
        if (status >= 400) {
            r.m_outcome = HttpOutcome::HttpError;
            r.m_error = curl::httpErrorText(status, sink.statusLine);
        } else {
            r.m_outcome = HttpOutcome::Success;
        }
    }
};

namespace {

// The multi handle, driven by the event loop: curl names the sockets to watch
// and when it next needs a call; completions are handled as curl reports them
// and the frame loop is asked for a frame at once.
struct MultiState
{
    const CurlFunctions &lib = CurlFunctions::get();
    CURLM *multi = nullptr;
    std::vector<std::unique_ptr<HttpTransfer>> transfers;
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };
    std::unordered_map<curl_socket_t, Watch> watches;
    std::unique_ptr<QTimer> timer;

    MultiState()
    {
        multi = lib.multi_init();
        lib.multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &MultiState::onSocket);
        lib.multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        lib.multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &MultiState::onTimer);
        // Curl keeps `this` for its callbacks, so the state must not move; `existingState` holds
        // it on the heap.
        lib.multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }
    // The easy handles are taken out and cleaned up first, and the multi handle they belonged to
    // goes last.
    ~MultiState()
    {
        for (auto &t : transfers)
            lib.multi_remove_handle(multi, t->easy);
        transfers.clear();
        watches.clear();
        timer.reset();
        lib.multi_cleanup(multi);
    }

    // Created on curl's first request for a timeout. It is single-shot because curl names each
    // following timeout itself through `onTimer`.
    QTimer &curlTimer()
    {
        if (!timer) {
            timer = std::make_unique<QTimer>();
            timer->setSingleShot(true);
            QObject::connect(timer.get(), &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
        }
        return *timer;
    }

    static int onTimer(CURLM *, long timeoutMs, void *self)
    {
        QTimer &t = static_cast<MultiState *>(self)->curlTimer();
        // A negative timeout means that curl needs no timer. Others are capped at one day,
        // 86,400,000 ms, which fits the `int` QTimer takes. A timeout of 0 also goes through the
        // timer, since curl must not be called again from inside its own callback.
        if (timeoutMs < 0)
            t.stop();
        else
            t.start(int(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
        return 0;
    }

    // Curl reports here which directions of a socket it wants watched. A change from
    // `CURL_POLL_INOUT` to `CURL_POLL_IN` leaves the read notifier enabled and switches the write
    // notifier off.
    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        auto *state = static_cast<MultiState *>(self);
        if (what == CURL_POLL_REMOVE) {
            state->unwatch(socket);
            return 0;
        }
        Watch &w = state->watches[socket];
        auto ensure = [state, socket](std::unique_ptr<QSocketNotifier> &n, QSocketNotifier::Type type, int event,
                                      bool wanted) {
            // An unwanted notifier is disabled, not deleted: this can run inside its own signal,
            // and curl often wants the same direction again.
            if (!wanted) {
                if (n)
                    n->setEnabled(false);
                return;
            }
            if (!n) {
                n = std::make_unique<QSocketNotifier>(qintptr(socket), type);
                QObject::connect(n.get(), &QSocketNotifier::activated, [state, socket, event] {
                    state->act(socket, event);
                });
            }
            n->setEnabled(true);
        };
        ensure(w.read, QSocketNotifier::Read, CURL_CSELECT_IN, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        ensure(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
        return 0;
    }

    void unwatch(curl_socket_t socket)
    {
        auto it = watches.find(socket);
        if (it == watches.end())
            return;
        // Possibly inside this notifier's own signal: disable now, free later.
        for (auto *n : {it->second.read.release(), it->second.write.release()})
            if (n) {
                n->setEnabled(false);
                n->deleteLater();
            }
        watches.erase(it);
    }

    // The common entry for socket events and timeouts. The count of running transfers is not used,
    // because `collect` learns of completions from curl's message queue.
    void act(curl_socket_t socket, int events)
    {
        int running = 0;
        lib.multi_socket_action(multi, socket, events, &running);
        collect();
    }

    // Hands finished transfers their outcome and drops those no caller holds.
    void collect()
    {
        bool finished = false;
        int queued = 0;
        while (CURLMsg *msg = lib.multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            // `makeTransfer` stored the transfer's address as the private pointer, which leads
            // from curl's message back to its owner without a search.
            void *priv = nullptr;
            lib.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            static_cast<HttpTransfer *>(priv)->finish(msg->data.result);
            finished = true;
        }
        // Removal waits until the messages are read, since a message is no longer valid once its
        // easy handle has left the multi handle.
        for (auto it = transfers.begin(); it != transfers.end();) {
            HttpTransfer &t = **it;
            // A use count of 1 means that only the transfer still holds the request. Letting go of
            // the returned pointer is thus how a caller abandons a request, and the next `collect`
            // stops it.
            if (t.request->isDone() || t.request.use_count() == 1) {
                lib.multi_remove_handle(multi, t.easy);
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
        // Dropped transfers do not ask for a frame, as no caller is left to see their result.
        if (finished)
            FrameLoop::instance().wakeNow();
    }
};

// A transfer with the options every request shares, its body collected up to
// `cap` bytes.
std::unique_ptr<HttpTransfer> makeTransfer(std::shared_ptr<HttpRequest> request, qint64 cap, long stallSeconds)
{
    const CurlFunctions &lib = CurlFunctions::get();
    auto t = std::make_unique<HttpTransfer>();
    t->request = std::move(request);
    t->url = t->request->url().toUtf8();
    t->easy = lib.easy_init();
    t->sink.cap = cap;
    curl::applyCommonOptions(t->easy, t->url, stallSeconds);
    t->sink.attach(t->easy);
    lib.easy_setopt(t->easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    lib.easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
    return t;
}

// The network thread: its own multi handle, polled there, for chains whose
// next request follows an answer at once, whatever the UI thread is doing
// (building a screen, drawing a frame). Started by its first request; ended
// with the process.
class NetworkThread
{
public:
    static NetworkThread &instance()
    {
        static NetworkThread thread;
        return thread;
    }
    // The thread if a request has started it, else null.
    static NetworkThread *existing() { return s_existing.load(); }

    void add(std::unique_ptr<HttpTransfer> transfer, NetworkGet get)
    {
        // Counted before it is queued, so the thread cannot finish the request and lower the count
        // before it was raised.
        m_inFlight.fetch_add(1);
        {
            std::lock_guard lock(m_mutex);
            m_inbox.push_back({std::move(transfer), std::move(get)});
        }
        wake();
    }

    // May be called from any thread. A wakeup sent while the thread is not polling makes its next
    // poll return at once, so it is not lost.
    void wake() { m_lib.multi_wakeup(m_multi); }

    // Ends every request under way or waiting; returns once they have ended.
    void endAll()
    {
        std::unique_lock lock(m_mutex);
        const quint64 asked = ++m_endAllAsked;
        m_lib.multi_wakeup(m_multi);
        m_endedAll.wait(lock, [&] { return m_endAllDone >= asked || m_stop; });
    }

    int inFlight() const { return m_inFlight.load(); }

private:
    struct Running
    {
        std::unique_ptr<HttpTransfer> transfer;
        NetworkGet get;
    };

    NetworkThread() : m_multi(m_lib.multi_init()), m_thread([this] { run(); }) { s_existing.store(this); }
    // The pointer is cleared first so that a later `cancel` finds no thread. The join comes before
    // the cleanup because the loop uses the multi handle until it returns.
    ~NetworkThread()
    {
        s_existing.store(nullptr);
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_lib.multi_wakeup(m_multi);
        m_thread.join();
        m_lib.multi_cleanup(m_multi);
    }

    // Hands the request its end; `onDone` may add the chain's next request.
    void end(Running &r, std::optional<CURLcode> code)
    {
        if (code)
            r.transfer->finish(*code);
        else
            r.transfer->cancelled();
        if (r.get.onDone)
            r.get.onDone(*r.transfer->request);
        m_inFlight.fetch_sub(1);
    }

    static bool cancelled(const Running &r) { return r.get.cancel && r.get.cancel->cancelled(); }

    // Each round takes in new requests, ends cancelled ones, lets curl work, reports completions
    // and then sleeps. `running` is local and touched by this thread alone; other threads reach it
    // through the inbox, the cancel flags and the counters.
    void run()
    {
        std::vector<Running> running;
        for (;;) {
            std::vector<Running> arrived;
            bool endAll = false;
            quint64 endAllAsked = 0;
            {
                std::lock_guard lock(m_mutex);
                if (m_stop)
                    break;
                arrived.swap(m_inbox);
                endAllAsked = m_endAllAsked;
                endAll = endAllAsked != m_endAllDone;
            }
            for (Running &r : arrived) {
                // A request cancelled while it was queued gets its end without ever being given to
                // curl.
                if (endAll || cancelled(r)) {
                    end(r, std::nullopt);
                    continue;
                }
                m_lib.multi_add_handle(m_multi, r.transfer->easy);
                running.push_back(std::move(r));
            }
            // Cancelled chains first: their connections are let go before
            // the next requests start.
            for (auto it = running.begin(); it != running.end();) {
                if (endAll || cancelled(*it)) {
                    m_lib.multi_remove_handle(m_multi, it->transfer->easy);
                    Running r = std::move(*it);
                    it = running.erase(it);
                    end(r, std::nullopt);
                } else {
                    ++it;
                }
            }
            if (endAll) {
                // What arrives meanwhile, also from the ends' own next steps,
                // ends with the rest: `end` runs outside the lock, since a
                // next step adds its request under it.
                for (;;) {
                    std::vector<Running> late;
                    {
                        std::lock_guard lock(m_mutex);
                        if (m_inbox.empty()) {
                            // Set under the same lock that found the inbox empty, so no request
                            // slips in between. The value is the number read at the start of the
                            // round, which leaves a newer call still open and brings another
                            // round.
                            m_endAllDone = endAllAsked;
                            m_endedAll.notify_all();
                            break;
                        }
                        late.swap(m_inbox);
                    }
                    for (Running &r : late)
                        end(r, std::nullopt);
                }
            }
            int still = 0;
            m_lib.multi_perform(m_multi, &still);
            int queued = 0;
            while (CURLMsg *msg = m_lib.multi_info_read(m_multi, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                const auto found = std::find_if(running.begin(), running.end(),
                                                [easy = msg->easy_handle](const Running &r) { return r.transfer->easy == easy; });
                if (found == running.end())
                    continue;
                // Copied out before the handle is removed, because removal makes the message
                // invalid.
                const CURLcode code = msg->data.result;
                m_lib.multi_remove_handle(m_multi, found->transfer->easy);
                Running r = std::move(*found);
                running.erase(found);
                end(r, code);
            }
            // Sleeps until a socket is ready, curl's own timeout comes, `wake` is called or a
            // second has passed. A request added by an `onDone` above has already called `wake`,
            // so it starts without this delay.
            m_lib.multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
        // On shutdown the transfers still running also get their end, so their `onDone` is called
        // before the thread is joined.
        for (Running &r : running) {
            m_lib.multi_remove_handle(m_multi, r.transfer->easy);
            end(r, std::nullopt);
        }
    }

    const CurlFunctions &m_lib = CurlFunctions::get();
    CURLM *m_multi = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_endedAll;
    std::vector<Running> m_inbox;
    quint64 m_endAllAsked = 0;
    quint64 m_endAllDone = 0;
    bool m_stop = false;
    // Atomic because it is raised by callers, lowered by the thread and read without the lock.
    std::atomic<int> m_inFlight{0};
    std::thread m_thread; // last: started once the rest is made
    static inline std::atomic<NetworkThread *> s_existing{nullptr};
};

// Made by the first request that could open libcurl: a frame or a cancel
// before it loads nothing of libcurl.
std::unique_ptr<MultiState> &existingState()
{
    static std::unique_ptr<MultiState> s;
    return s;
}

MultiState &state()
{
    std::unique_ptr<MultiState> &s = existingState();
    if (!s)
        s = std::make_unique<MultiState>();
    return *s;
}

} // namespace

// Every path returns a request, never null. When it cannot be started, the request comes back with
// `NetworkError` and a text already set, so callers handle early and late failures alike.
std::shared_ptr<HttpRequest> Http::start(const QString &url, const QByteArray *postBody,
                                         BodyWriter writer, qint64 maxBytes)
{
    auto request = std::make_shared<HttpRequest>();
    request->m_url = url;
    // The multi handle lives with the event loop of the UI thread; workers
    // use BlockingHttp.
    if (QCoreApplication *app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread()) {
        Log::write(QStringLiteral("Asynchronous request refused off the UI thread: ") + url);
        request->m_outcome = HttpOutcome::NetworkError;
        request->m_error = QStringLiteral("Asynchronous requests start on the UI thread");
        return request;
    }
    const CurlFunctions *lib = curl::open();
    if (!lib) {
        request->m_outcome = HttpOutcome::NetworkError;
        request->m_error = QStringLiteral("libcurl could not be loaded");
        return request;
    }
    // `maxBytes` can lower the limit from the settings but not raise it: with a setting of 50 MB,
    // 10 MB gives 10 and 80 MB gives 50. Zero or less leaves the setting in force.
    qint64 cap = Settings::instance().maxBodyBytes();
    if (maxBytes > 0)
        cap = qMin(cap, maxBytes);
    std::unique_ptr<HttpTransfer> t = makeTransfer(request, cap, Settings::instance().stallTimeoutSeconds());
    if (writer) {
        // Captured as a plain pointer to the transfer that owns the sink. A shared pointer to the
        // request would keep its use count above 1, and `collect` would no longer notice that the
        // caller had let go.
        HttpTransfer *self = t.get();
        t->sink.stream = [self, writer = std::move(writer)](const char *data, qsizetype n) {
            HttpRequest &r = *self->request;
            r.m_received += n;
            r.m_reportedSize = self->sink.contentLength;
            return writer(data, n);
        };
        // A file is fetched as it is, not asked compressed: the bytes that
        // arrive are then the ones the answer announced, which tells a whole file.
        lib->easy_setopt(t->easy, CURLOPT_ACCEPT_ENCODING, nullptr);
    }
    if (postBody) {
        // Curl does not copy what `CURLOPT_POSTFIELDS` points to, so the transfer keeps its own
        // copy; the body in `postForm` is a local that is gone once the call returns.
        t->postBody = *postBody;
        lib->easy_setopt(t->easy, CURLOPT_POST, 1L);
        lib->easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->postBody.constData());
        lib->easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->postBody.size()));
    }
    MultiState &s = state();
    if (lib->multi_add_handle(s.multi, t->easy) != CURLM_OK) {
        request->m_outcome = HttpOutcome::NetworkError;
        request->m_error = QStringLiteral("Could not start the request");
        return request;
    }
    // Stored before `act`, which may already complete the transfer: `collect` can only remove what
    // is in this list.
    s.transfers.push_back(std::move(t));
    // Start connecting now rather than a frame later.
    s.act(CURL_SOCKET_TIMEOUT, 0);
    return request;
}

// Picks the text encoding from the content type: `text/html; charset="ISO-8859-1"` gives
// `iso-8859-1`. A missing or unknown charset is read as UTF-8, and the last one counts if several
// are named.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset;
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset="))
            charset = p.mid(8).trimmed().replace('"', "").toLower();
    }
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromUtf8(body);
    return decoder.decode(body);
}

// The field `a b` with the value `1&2` becomes `a%20b=1%262`; a space is written as `%20`, not as
// a plus. Even a pair of empty strings adds `=`, so the test for an empty buffer holds only before
// the first pair.
QByteArray encodeForm(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

// Unlike `bytes` and `image` this does not ask for success, so the body sent along with an HTTP
// error can be read as well.
QString HttpRequest::text() const { return decodeBody(m_body, m_contentType); }

// A successful answer without content gives an empty array, which differs from the `nullopt` of a
// failed or unfinished request.
std::optional<QByteArray> HttpRequest::bytes() const
{
    if (m_outcome != HttpOutcome::Success)
        return std::nullopt;
    return m_body;
}

// The image is also null when the data is in no format Qt can read, so a null image does not prove
// that the request failed.
QImage HttpRequest::image() const
{
    if (m_outcome != HttpOutcome::Success)
        return QImage();
    return QImage::fromData(m_body);
}

std::shared_ptr<HttpRequest> Http::get(const QString &url) { return start(url, nullptr); }

std::shared_ptr<HttpRequest> Http::getStreamed(const QString &url, BodyWriter writer, qint64 maxBytes)
{
    return start(url, nullptr, std::move(writer), maxBytes);
}

std::shared_ptr<HttpRequest> Http::postForm(const QString &url, const FormFields &fields)
{
    const QByteArray body = encodeForm(fields);
    return start(url, &body);
}

// The flag is set before the wakeup so that the woken thread sees it. The request is not ended
// inside this call: the thread does that in its next round and still calls `onDone`, with the
// error "Cancelled".
void NetworkCancel::cancel()
{
    m_cancelled.store(true, std::memory_order_release);
    if (NetworkThread *thread = NetworkThread::existing())
        thread->wake();
}

// `onDone` normally runs on the network thread, but when libcurl cannot be loaded it runs on the
// calling thread before this returns. The limits come from `get` alone; the settings are not
// consulted.
void Http::getOnNetworkThread(NetworkGet get)
{
    auto request = std::make_shared<HttpRequest>();
    request->m_url = get.url;
    const CurlFunctions *lib = curl::open();
    if (!lib) {
        request->m_outcome = HttpOutcome::NetworkError;
        request->m_error = QStringLiteral("libcurl could not be loaded");
        if (get.onDone)
            get.onDone(*request);
        return;
    }
    std::unique_ptr<HttpTransfer> t = makeTransfer(std::move(request), get.maxBytes, get.stallSeconds);
    NetworkThread::instance().add(std::move(t), std::move(get));
}

void Http::poll()
{
    // The event loop drives the transfers; a frame only lets go of the ones
    // nobody holds any more.
    MultiState *s = existingState().get();
    if (s && !s->transfers.empty())
        s->collect();
}

// Includes requests still queued for the network thread and those whose `onDone` is running.
int Http::inFlight()
{
    const MultiState *s = existingState().get();
    const NetworkThread *thread = NetworkThread::existing();
    return (s ? int(s->transfers.size()) : 0) + (thread ? thread->inFlight() : 0);
}

// Blocks until the network thread has ended its requests and run their callbacks, including
// requests those callbacks add meanwhile. The transfers of the UI thread are then dropped without
// a callback.
void Http::cancelAll()
{
    if (NetworkThread *thread = NetworkThread::existing())
        thread->endAll();
    MultiState *s = existingState().get();
    if (!s)
        return;
    for (auto &t : s->transfers)
        s->lib.multi_remove_handle(s->multi, t->easy);
    s->transfers.clear();
    // With no transfers left there is nothing to time; curl starts the timer again through
    // `onTimer` when the next request needs it.
    if (s->timer)
        s->timer->stop();
}

} // namespace tvx
