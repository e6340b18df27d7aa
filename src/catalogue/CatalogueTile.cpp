#include "CatalogueTile.h"

#include "AppManager.h"
#include "DataFolder.h"
#include "FrameLoop.h"
#include "ImageCache.h"
#include "Loaders.h"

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
    m_loading = on;
    emit loadingChanged();
}

CatalogueTile::Cached CatalogueTile::showCached(const QString &key, Image &target)
{
    const auto file = ImageCache::path(key);
    if (!file)
        return Cached::Refused;
    if (!DataFolder::exists(*file))
        return Cached::Missing;
    LoadHelper::LoadLocalImageIntoSprite(*file, target);
    return Cached::Shown;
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
    if (bytes && file && ImageCache::store(*file, *bytes))
        LoadHelper::LoadLocalImageIntoSprite(*file, target);
    setLoading(false);
}

} // namespace tvx
