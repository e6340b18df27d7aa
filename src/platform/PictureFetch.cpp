#include "PictureFetch.h"

#include "Background.h"
#include "Http.h"

namespace tvx {

namespace {
int g_downloading = 0;

// Held by the fetching frame: freed also when the task is dropped with its owner.
struct DownloadSlot
{
    DownloadSlot() { ++g_downloading; }
    ~DownloadSlot() { --g_downloading; }
    DownloadSlot(const DownloadSlot &) = delete;
    DownloadSlot &operator=(const DownloadSlot &) = delete;
};
} // namespace

int picturesDownloading() { return g_downloading; }

Task fetchPicture(QString url, QSize shown, Pictures::Fit fit, FetchedPicture &out)
{
    while (g_downloading >= kMaxPictureDownloads)
        co_await nextFrame();
    QByteArray bytes;
    {
        DownloadSlot slot;
        auto request = Http::get(url);
        co_await completion(request);
        if (!request->succeeded()) {
            out.errorText = request->errorText();
            co_return;
        }
        bytes = request->body();
    }
    out.answered = true;
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    auto decoding = inBackground([bytes, shown, fit] { return Pictures::decode(bytes, shown, fit); });
    out.picture = co_await decoding;
    out.bytes = std::move(bytes);
}

} // namespace tvx
