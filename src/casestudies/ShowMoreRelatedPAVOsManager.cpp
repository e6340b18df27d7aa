/*
 * Holds the product number for the button and hands it to the app manager on request, doing
 * nothing once that manager is gone.
 */
#include "ShowMoreRelatedPAVOsManager.h"

#include "AppManager.h"

namespace tvx {

ShowMoreRelatedPAVOsManager::ShowMoreRelatedPAVOsManager(QObject *parent) : Controller(parent) {}

void ShowMoreRelatedPAVOsManager::SetData(AppManager *aManager, const QString &aProductID)
{
    m_manager = aManager;
    m_productNumber = aProductID;
}

void ShowMoreRelatedPAVOsManager::ShowRelatedPAVOs()
{
    if (m_manager)
        m_manager->ShowRelatedPAVOs(m_productNumber);
}

} // namespace tvx
