#include "CatalogueTile.h"

#include "AppManager.h"
#include "DataFolder.h"
#include "FrameLoop.h"
#include "ImageCache.h"
#include "Loaders.h"
#include "Log.h"
#include "Background.h"
#include "Pictures.h"
#include "SpriteImage.h"

#include <QFile>

namespace tvx {

CatalogueTile::CatalogueTile(QObject *parent) : Controller(parent) {}

void CatalogueTile::start() { manager(); }

AppManager *CatalogueTile::manager()
{
    if (!m_manager)
        m_manager = AppManager::find();
    return m_manager;
}

void CatalogueTile::setLoading(bool on)
{
    if (m_loading == on)
        return;
    const bool was = loading();
    m_loading = on;
    if (was != loading())
        emit loadingChanged();
}

void CatalogueTile::setDecoding(int delta)
{
    const bool was = loading();
    m_decoding += delta;
    if (was != loading())
        emit loadingChanged();
}

namespace {
Pictures::Fit fitOf(const SpriteImage *element)
{
    return element && element->fillMode() == SpriteImage::PreserveAspectCrop ? Pictures::Fit::Cover : Pictures::Fit::Inside;
}
} // namespace

CatalogueTile::Cached CatalogueTile::showCached(const QString &key, Image &target)
{
    const auto file = ImageCache::path(key);
    if (!file)
        return Cached::Refused;
    if (!DataFolder::exists(*file))
        return Cached::Missing;
    startTask(this, showFile(*file, target));
    return Cached::Shown;
}

Task CatalogueTile::showFile(QString file, Image &target)
{
    setDecoding(+1);
    const QSize shown = Pictures::shownSize(target.element());
    const Pictures::Fit fit = fitOf(target.element());
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    auto decoding = inBackground([file, shown, fit] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? Pictures::decode(f.readAll(), shown, fit) : QImage();
    });
    const QImage picture = co_await decoding;
    if (picture.isNull()) {
        // Not kept: the next time the tile is made it is fetched again.
        Log::write(QStringLiteral("Cached image is no whole picture, removed: ") + file);
        QFile::remove(file);
    } else {
        target.setOverrideSprite(picture);
    }
    setDecoding(-1);
}

void CatalogueTile::downloadPicture(const QString &lookupAnswer, const QString &member, OnImageLoadedDelegate done)
{
    const QString address = ImageCache::imageAddress(lookupAnswer, member);
    if (address.isEmpty()) {
        setLoading(false);
        return;
    }
    startTask(this, LoadHelper::LoadImage(address, std::move(done)));
}

void CatalogueTile::storeAndShow(const QString &key, const std::optional<QByteArray> &bytes, Image &target)
{
    const auto file = ImageCache::path(key);
    if (bytes && file)
        startTask(this, storeAndShowTask(*file, *bytes, target));
    setLoading(false);
}

Task CatalogueTile::storeAndShowTask(QString file, QByteArray bytes, Image &target)
{
    setDecoding(+1);
    const QSize shown = Pictures::shownSize(target.element());
    const Pictures::Fit fit = fitOf(target.element());
    // Decoded and stored off the UI thread. The file is checked whenever it is
    // read (see showFile), so the write need not wait for the disk.
    struct Stored
    {
        QImage picture;
        QString failure; // the write's, to report here
    };
    auto storing = inBackground([file, bytes, shown, fit] {
        Stored out{Pictures::decode(bytes, shown, fit), QString()};
        if (!out.picture.isNull())
            out.failure = DataFolder::writeBytesQuietly(file, bytes, false);
        return out;
    });
    const Stored stored = co_await storing;
    // Only a whole picture is kept: a cached file is never looked up again,
    // so a broken or truncated one would leave the tile without its picture for good.
    if (stored.picture.isNull())
        Log::write(QStringLiteral("Downloaded image is no picture, not cached: ") + file);
    else if (stored.failure.isEmpty())
        target.setOverrideSprite(stored.picture);
    else
        DataFolder::reportWriteFailure(stored.failure);
    setDecoding(-1);
}

} // namespace tvx
