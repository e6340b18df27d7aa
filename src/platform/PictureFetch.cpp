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

struct HostSlots
{
    int busy = 0;
    // The downloads waiting for a slot, first come first served; each flag is
    // set when its download is given a slot.
    std::deque<std::shared_ptr<std::atomic<bool>>> waiting;
};

std::map<QString, HostSlots> &hosts()
{
    static std::map<QString, HostSlots> all;
    return all;
}

// A download slot of one host, held by the downloading frame: freed also
// when the task is dropped with its owner. A freed slot goes straight to the
// download waiting longest, which resumes in the frame asked for at once.
class DownloadSlot
{
public:
    explicit DownloadSlot(QString host) : m_host(std::move(host)), m_granted(std::make_shared<std::atomic<bool>>(false))
    {
        HostSlots &queue = hosts()[m_host];
        if (queue.busy < kMaxPictureDownloads) {
            ++queue.busy;
            m_granted->store(true);
        } else {
            queue.waiting.push_back(m_granted);
        }
    }
    ~DownloadSlot()
    {
        HostSlots &queue = hosts()[m_host];
        if (!m_granted->load()) {
            queue.waiting.erase(std::remove(queue.waiting.begin(), queue.waiting.end(), m_granted), queue.waiting.end());
            return;
        }
        if (queue.waiting.empty()) {
            --queue.busy;
            return;
        }
        queue.waiting.front()->store(true);
        queue.waiting.pop_front();
        FrameLoop::instance().wakeNow();
    }
    DownloadSlot(const DownloadSlot &) = delete;
    DownloadSlot &operator=(const DownloadSlot &) = delete;

    struct Awaiter
    {
        std::shared_ptr<const std::atomic<bool>> granted;
        bool await_ready() const noexcept { return granted->load(); }
        void await_suspend(std::coroutine_handle<Task::promise_type> h)
        {
            TaskWait w;
            w.kind = TaskWait::Kind::Background;
            w.ready = granted;
            detail::suspendOn(h, std::move(w));
        }
        void await_resume() const noexcept {}
    };
    Awaiter granted() const { return Awaiter{m_granted}; }

private:
    QString m_host;
    std::shared_ptr<std::atomic<bool>> m_granted;
};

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
    DownloadSlot slot(QUrl(url).host());
    co_await slot.granted();
    auto request = Http::get(url);
    co_await completion(request);
    if (!request->succeeded()) {
        out.errorText = request->errorText();
        out.networkFailure = request->outcome() == HttpOutcome::NetworkError;
        co_return;
    }
    out.answered = true;
    out.bytes = request->body();
}

Task decodePicture(QByteArray bytes, QSize shown, Pictures::Fit fit, QImage &out)
{
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    auto decoding = inBackground([bytes = std::move(bytes), shown, fit] { return Pictures::decode(bytes, shown, fit); });
    out = co_await decoding;
}

Task fetchPicture(QString url, QSize shown, Pictures::Fit fit, FetchedPicture &out)
{
    co_await downloadPicture(std::move(url), out);
    if (out.answered)
        co_await decodePicture(out.bytes, shown, fit, out.picture);
}

void showPicture(SpriteImage *element, const QImage &picture)
{
    if (element)
        element->setOverrideSprite(picture);
}

} // namespace tvx
