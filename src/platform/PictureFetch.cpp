#include "PictureFetch.h"

#include "Background.h"
#include "FrameLoop.h"
#include "Http.h"
#include "SpriteImage.h"

#include <QUrl>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

namespace tvx {

namespace {

// The download slots of one host. A freed slot goes straight to the download
// waiting longest, which starts there and then, not a frame later.
struct HostSlots
{
    int busy = 0;
    std::deque<std::pair<quint64, std::function<void()>>> waiting; // first come first served
};

std::map<QString, HostSlots> &hosts()
{
    static std::map<QString, HostSlots> all;
    return all;
}

// One picture on its way: the lookup (when its address must be asked for
// first), the download and the decoding, each step started from the end of
// the one before on the UI thread (the decoding on a worker), so that only
// the end needs a frame. Owned by the task awaiting it and by the step under
// way; dropping the task ends it.
class PictureJob : public std::enable_shared_from_this<PictureJob>
{
public:
    QString lookupUrl; // empty: `url` is the picture
    std::function<QString(const QString &)> addressOf;
    QString url;
    bool decode = false;
    QSize shown;
    Pictures::Fit fit = Pictures::Fit::Inside;
    QPointer<const SpriteImage> sizedBy;

    LookedUpPicture result; // read once `ready` is set
    std::shared_ptr<std::atomic<bool>> ready = std::make_shared<std::atomic<bool>>(false);

    void start()
    {
        m_host = QUrl(lookupUrl.isEmpty() ? url : lookupUrl).host();
        static quint64 tickets = 0;
        m_ticket = ++tickets;
        HostSlots &queue = hosts()[m_host];
        if (queue.busy < kMaxPictureDownloads) {
            ++queue.busy;
            granted();
            return;
        }
        m_waiting = true;
        queue.waiting.emplace_back(m_ticket, [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->m_waiting = false;
                self->granted();
            }
        });
    }

    // The task has gone (or has what it waited for).
    void cancel()
    {
        m_cancelled = true;
        m_request.reset(); // nobody holds it now: cancelled at the next frame
        if (m_waiting) {
            HostSlots &queue = hosts()[m_host];
            std::erase_if(queue.waiting, [this](const auto &w) { return w.first == m_ticket; });
            m_waiting = false;
        }
        releaseSlot();
    }

private:
    void granted()
    {
        m_holdsSlot = true;
        if (lookupUrl.isEmpty())
            download();
        else
            get(lookupUrl, &PictureJob::lookedUp);
    }

    void get(const QString &address, void (PictureJob::*next)())
    {
        auto request = Http::get(address);
        m_request = request;
        request->whenDone([weak = weak_from_this(), next] {
            if (auto self = weak.lock(); self && !self->m_cancelled)
                ((*self).*next)();
        });
    }

    void lookedUp()
    {
        const std::shared_ptr<HttpRequest> request = std::exchange(m_request, {});
        if (!request->succeeded()) {
            result.lookupErrorText = request->errorText();
            finish();
            return;
        }
        result.lookupAnswered = true;
        result.address = addressOf ? addressOf(request->text()) : QString();
        if (result.address.isEmpty()) {
            finish();
            return;
        }
        url = result.address;
        download();
    }

    void download() { get(url, &PictureJob::downloaded); }

    void downloaded()
    {
        const std::shared_ptr<HttpRequest> request = std::exchange(m_request, {});
        // The network part is over: the next download of the host starts now.
        releaseSlot();
        if (!request->succeeded()) {
            result.errorText = request->errorText();
            result.networkFailure = request->outcome() == HttpOutcome::NetworkError;
            finish();
            return;
        }
        result.answered = true;
        result.bytes = request->body();
        if (!decode) {
            finish();
            return;
        }
        if (sizedBy) {
            shown = Pictures::shownSize(sizedBy);
            fit = Pictures::fitOf(sizedBy);
        }
        // The worker keeps the job alive; its result is read only once `ready` is set.
        detail::runOnWorker([self = shared_from_this()] {
            self->result.picture = Pictures::decode(self->result.bytes, self->shown, self->fit);
            self->ready->store(true, std::memory_order_release);
            detail::wakeFrameLoop();
        });
    }

    void finish()
    {
        releaseSlot();
        ready->store(true, std::memory_order_release);
        FrameLoop::instance().wakeNow();
    }

    void releaseSlot()
    {
        if (!m_holdsSlot)
            return;
        m_holdsSlot = false;
        HostSlots &queue = hosts()[m_host];
        if (queue.waiting.empty()) {
            --queue.busy;
            return;
        }
        auto next = std::move(queue.waiting.front().second);
        queue.waiting.pop_front();
        next(); // the slot passes on, still counted busy
    }

    QString m_host;
    quint64 m_ticket = 0;
    bool m_waiting = false;
    bool m_holdsSlot = false;
    bool m_cancelled = false;
    std::shared_ptr<HttpRequest> m_request;
};

// Runs `job` for the awaiting task; ended with it when the task is dropped first.
Task run(std::shared_ptr<PictureJob> job)
{
    struct Ends
    {
        PictureJob *job;
        ~Ends() { job->cancel(); }
    } ends{job.get()};
    job->start();
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    WaitForFlag done{job->ready};
    co_await done;
}

} // namespace

int picturesDownloading()
{
    int n = 0;
    for (const auto &[host, queue] : hosts())
        n += queue.busy;
    return n;
}

int picturesDownloading(const QString &host)
{
    const auto found = hosts().find(host);
    return found == hosts().end() ? 0 : found->second.busy;
}

Task downloadPicture(QString url, FetchedPicture &out)
{
    auto job = std::make_shared<PictureJob>();
    job->url = std::move(url);
    co_await run(job);
    out = std::move(job->result);
}

Task decodePicture(QByteArray bytes, QSize shown, Pictures::Fit fit, QImage &out)
{
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    auto decoding = inBackground([bytes = std::move(bytes), shown, fit] { return Pictures::decode(bytes, shown, fit); });
    out = co_await decoding;
}

Task fetchPicture(QString url, QSize shown, Pictures::Fit fit, FetchedPicture &out)
{
    auto job = std::make_shared<PictureJob>();
    job->url = std::move(url);
    job->decode = true;
    job->shown = shown;
    job->fit = fit;
    co_await run(job);
    out = std::move(job->result);
}

Task fetchLookedUpPicture(QString lookupUrl, std::function<QString(const QString &answer)> addressOf,
                          const SpriteImage *element, LookedUpPicture &out)
{
    auto job = std::make_shared<PictureJob>();
    job->lookupUrl = std::move(lookupUrl);
    job->addressOf = std::move(addressOf);
    job->decode = true;
    job->sizedBy = element;
    job->shown = Pictures::shownSize(element);
    job->fit = Pictures::fitOf(element);
    co_await run(job);
    out = std::move(job->result);
}

void showPicture(SpriteImage *element, const QImage &picture)
{
    if (element)
        element->setOverrideSprite(picture);
}

} // namespace tvx
