#include "PictureFetch.h"

#include "Background.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Settings.h"
#include "SpriteImage.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace tvx {

namespace {

class PictureJob;

// The download slots of one host. A freed slot goes straight to the download
// waiting longest, which starts there and then. Slots are taken on the UI
// thread and freed on the network thread (or on the UI thread by a cancel):
// one lock guards them all.
struct HostSlots
{
    int busy = 0;
    std::deque<std::weak_ptr<PictureJob>> waiting; // first come first served
};

std::mutex &slotsLock()
{
    static std::mutex lock;
    return lock;
}

std::map<QString, HostSlots> &hosts()
{
    static std::map<QString, HostSlots> all;
    return all;
}

// One picture on its way: the lookup (when its address must be asked for
// first), the download and the decoding. The steps follow each other on the
// network thread (the decoding on a worker) without waiting for the UI
// thread, which hears back once, when `ready` is set. Plain data only: the
// network thread and the workers touch no object of the UI thread. Owned by
// the task awaiting it and by the step under way; dropping the task cancels it.
class PictureJob : public std::enable_shared_from_this<PictureJob>
{
public:
    // Set on the UI thread before start(), only read after.
    QString lookupUrl; // empty: `url` is the picture
    std::function<QString(const QString &)> addressOf; // called on the network thread
    QString url;
    bool decode = false;
    QSize shown;
    Pictures::Fit fit = Pictures::Fit::Inside;

    LookedUpPicture result; // read once `ready` is set
    std::shared_ptr<std::atomic<bool>> ready = std::make_shared<std::atomic<bool>>(false);

    // UI thread.
    void start()
    {
        m_host = QUrl(lookupUrl.isEmpty() ? url : lookupUrl).host();
        m_maxBytes = Settings::instance().maxBodyBytes();
        m_stallSeconds = Settings::instance().stallTimeoutSeconds();
        {
            std::lock_guard lock(slotsLock());
            HostSlots &queue = hosts()[m_host];
            if (queue.busy >= kMaxPictureDownloads) {
                m_waiting = true;
                queue.waiting.push_back(weak_from_this());
                return;
            }
            ++queue.busy;
            m_holdsSlot = true;
        }
        granted();
    }

    // UI thread: the task has gone (or has what it waited for).
    void cancel()
    {
        m_cancel->cancel();
        {
            std::lock_guard lock(slotsLock());
            if (m_waiting) {
                HostSlots &queue = hosts()[m_host];
                std::erase_if(queue.waiting, [this](const std::weak_ptr<PictureJob> &w) {
                    const auto job = w.lock();
                    return !job || job.get() == this;
                });
                m_waiting = false;
            }
        }
        releaseSlot();
    }

private:
    void granted()
    {
        if (lookupUrl.isEmpty())
            download();
        else
            get(lookupUrl, &PictureJob::lookedUp);
    }

    void get(const QString &address, void (PictureJob::*next)(const HttpRequest &))
    {
        Http::getOnNetworkThread({address, m_maxBytes, m_stallSeconds, m_cancel,
                                  [self = shared_from_this(), next](const HttpRequest &request) {
                                      if (!self->m_cancel->cancelled())
                                          ((*self).*next)(request);
                                      else
                                          self->releaseSlot();
                                  }});
    }

    // Network thread, from here on.
    void lookedUp(const HttpRequest &request)
    {
        if (!request.succeeded()) {
            result.lookupErrorText = request.errorText();
            finish();
            return;
        }
        result.lookupAnswered = true;
        result.address = addressOf ? addressOf(request.text()) : QString();
        if (result.address.isEmpty()) {
            finish();
            return;
        }
        url = result.address;
        download();
    }

    void download() { get(url, &PictureJob::downloaded); }

    void downloaded(const HttpRequest &request)
    {
        // The network part is over: the next download of the host starts now.
        releaseSlot();
        if (!request.succeeded()) {
            result.errorText = request.errorText();
            result.networkFailure = request.outcome() == HttpOutcome::NetworkError;
            finish();
            return;
        }
        result.answered = true;
        result.bytes = request.body();
        if (!decode) {
            finish();
            return;
        }
        detail::runOnWorker([self = shared_from_this()] {
            self->result.picture = Pictures::decode(self->result.bytes, self->shown, self->fit);
            self->finish();
        });
    }

    void finish()
    {
        releaseSlot();
        ready->store(true, std::memory_order_release);
        detail::wakeFrameLoop();
    }

    // Any thread.
    void releaseSlot()
    {
        std::shared_ptr<PictureJob> next;
        {
            std::lock_guard lock(slotsLock());
            if (!m_holdsSlot)
                return;
            m_holdsSlot = false;
            HostSlots &queue = hosts()[m_host];
            while (!next && !queue.waiting.empty()) {
                next = queue.waiting.front().lock();
                queue.waiting.pop_front();
            }
            if (!next) {
                --queue.busy;
                return;
            }
            // The slot passes on, still counted busy.
            next->m_waiting = false;
            next->m_holdsSlot = true;
        }
        next->granted();
    }

    QString m_host;
    qint64 m_maxBytes = 0;
    long m_stallSeconds = 0;
    std::shared_ptr<NetworkCancel> m_cancel = std::make_shared<NetworkCancel>();
    bool m_waiting = false;   // under slotsLock()
    bool m_holdsSlot = false; // under slotsLock()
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
    std::lock_guard lock(slotsLock());
    int n = 0;
    for (const auto &[host, queue] : hosts())
        n += queue.busy;
    return n;
}

int picturesDownloading(const QString &host)
{
    std::lock_guard lock(slotsLock());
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
    QPointer<const SpriteImage> sizedBy = element;
    auto job = std::make_shared<PictureJob>();
    job->lookupUrl = std::move(lookupUrl);
    job->addressOf = std::move(addressOf);
    job->decode = true;
    job->shown = Pictures::shownSize(element);
    job->fit = Pictures::fitOf(element);
    co_await run(job);
    out = std::move(job->result);
    // Laid out anew while the picture came: decoded again at the new size.
    if (sizedBy && !out.picture.isNull()
        && (Pictures::shownSize(sizedBy) != job->shown || Pictures::fitOf(sizedBy) != job->fit)) {
        QImage resized;
        co_await decodePicture(out.bytes, Pictures::shownSize(sizedBy), Pictures::fitOf(sizedBy), resized);
        out.picture = std::move(resized);
    }
}

void showPicture(SpriteImage *element, const QImage &picture)
{
    if (element)
        element->setOverrideSprite(picture);
}

} // namespace tvx
