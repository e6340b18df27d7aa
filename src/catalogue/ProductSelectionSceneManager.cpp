/*
 * Fills a scene with the tiles of one product series. start() loads the records through the
 * AppManager and passes the id in its CurrentSeries to ShowSeries, which filters them and hands
 * the matches to CreateList. CurrentSeries must therefore be set before the scene starts; without
 * an AppManager the load ends after a log line.
 */
#include "ProductSelectionSceneManager.h"

#include "AppManager.h"
#include "Log.h"
#include "ProductIconManager.h"
#include "Screens.h"
#include "SeriesIconManager.h"

namespace tvx {

ProductSelectionSceneManager::ProductSelectionSceneManager(QObject *parent) : LocalizedScene(parent) {}

void ProductSelectionSceneManager::start()
{
    Init();
    LoadSeriesProductsData();
    ApplyLocalization();
}

void ProductSelectionSceneManager::LoadSeriesProductsData()
{
    if (!m_manager) {
        Log::write(QStringLiteral("ProductSelectionScreen: no AppManager"));
        return;
    }
    m_records = m_manager->productRecords();
    products = m_records->products();
    if (!m_records->readable())
        Log::write(QStringLiteral("Product feed unreadable"));
    txtSeriesName.setText(SeriesIconManager::nameOf(m_manager->CurrentSeries));
    txtSeriesSubtitle.setText(SeriesIconManager::subtitleOf(m_manager->CurrentSeries));
    ShowSeries(m_manager->CurrentSeries.id);
}

// Works from products: copies of a QList share one buffer, so equal constData() pointers mean
// m_records already describes this list and need not be prepared again.
void ProductSelectionSceneManager::ShowSeries(int SeriesID)
{
    // The list may have been given some other way than from the app's feed.
    if (!m_records || m_records->products().constData() != products.constData())
        m_records = ProductRecords::of(products);
    CreateList(m_records->ofSeries(SeriesID));
}

// Clears nothing first, so a second call appends its tiles to those already in the container.
void ProductSelectionSceneManager::CreateList(const QList<Product> &seriesProduct)
{
    for (const Product &p : seriesProduct)
        if (auto *tile = TervoxaProductsIcon.place<ProductIconManager>(DataContainer))
            tile->SetData(p);
}

void ProductSelectionSceneManager::GetBack() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

} // namespace tvx
