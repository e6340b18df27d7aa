#include "CatalogueTile.h"

#include "AppManager.h"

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

} // namespace tvx
