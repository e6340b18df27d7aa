#include "CatalogueTile.h"

#include "AppManager.h"
#include "Background.h"
#include "DataFolder.h"
#include "Endpoints.h"
#include "FrameLoop.h"
#include "ImageCache.h"
#include "Log.h"
#include "PictureFetch.h"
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

void CatalogueTile::setPicture(const QString &key, const QString &lookupFields, const QString &member, Image &target)
{
    m_key = key;
    m_lookupFields = lookupFields;
    m_member = member;
    m_target = &target;
}

void CatalogueTile::loadPicture()
{
    const auto file = ImageCache::path(m_key);
    if (!file) {
        setLoading(false);
        return;
    }
    if (!DataFolder::exists(*file)) {
        lookUp();
        return;
    }
    startTask(this, showFile(*file));
    setLoading(false);
}

void CatalogueTile::lookUp()
{
    setLoading(true);
    startTask(this, lookUpAndShow());
}

Task CatalogueTile::lookUpAndShow()
{
    // The lookup, the download and the decoding follow each other without
    // waiting for frames or for the UI thread: the tile hears back once, with
    // the picture. The address is read from the answer on the network thread,
    // so it is given the member to read, not the tile. Named, not a temporary
    // of the co_await: GCC 12 destroys those twice.
    std::function<QString(const QString &)> addressOf = [member = m_member](const QString &answer) {
        return OnThumbnailFileLoaded(answer, member);
    };
    QString lookup = Endpoints::productImageLookup(m_key, m_lookupFields);
    LookedUpPicture got;
    co_await fetchLookedUpPicture(std::move(lookup), std::move(addressOf), m_target ? m_target->element() : nullptr, got);
    if (!got.lookupAnswered)
        Log::write(got.lookupErrorText);
    else if (!got.address.isEmpty() && !got.answered)
        Log::write(got.errorText);
    if (got.answered)
        co_await OnImageLoaded(std::move(got));
    setLoading(false);
}

Task CatalogueTile::showFile(QString file)
{
    setDecoding(+1);
    SpriteImage *element = m_target ? m_target->element() : nullptr;
    const QSize shown = Pictures::shownSize(element);
    const Pictures::Fit fit = Pictures::fitOf(element);
    struct Read
    {
        QImage picture;
        bool read = false; // the whole file was read
    };
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    auto reading = inBackground([file, shown, fit] {
        QFile f(file);
        Read out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QByteArray bytes = f.readAll();
        out.read = f.error() == QFileDevice::NoError;
        if (out.read)
            out.picture = Pictures::decode(bytes, shown, fit);
        return out;
    });
    const Read got = co_await reading;
    if (!got.picture.isNull()) {
        showPicture(m_target ? m_target->element() : nullptr, got.picture);
    } else {
        // One failed read is no proof that the copy is lost: it stays until a
        // whole picture downloaded now replaces it.
        Log::write((got.read ? QStringLiteral("Cached image is no whole picture, fetched again: ")
                             : QStringLiteral("Cached image could not be read, fetched again: "))
                   + file);
        lookUp();
    }
    setDecoding(-1);
}

QString CatalogueTile::OnThumbnailFileLoaded(const QString &thumbnailData, const QString &member)
{
    return ImageCache::imageAddress(thumbnailData, member);
}

Task CatalogueTile::OnImageLoaded(FetchedPicture ImageData)
{
    const auto file = ImageCache::path(m_key);
    if (!file)
        co_return;
    // Only a whole picture is kept: a broken or truncated one is fetched again next time.
    if (ImageData.picture.isNull()) {
        Log::write(QStringLiteral("Downloaded image is no picture, not cached: ") + *file);
        co_return;
    }
    showPicture(m_target ? m_target->element() : nullptr, ImageData.picture);
    setLoading(false);
    // Stored once shown, off the UI thread. The file is checked whenever it
    // is read (see showFile), so the write need not wait for the disk.
    auto storing = inBackground([file = *file, bytes = std::move(ImageData.bytes)] {
        return DataFolder::writeBytesQuietly(file, bytes, false);
    });
    const QString failure = co_await storing;
    if (!failure.isEmpty())
        DataFolder::reportWriteFailure(failure);
}

} // namespace tvx
