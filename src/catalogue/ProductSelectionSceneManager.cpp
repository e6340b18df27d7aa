#include "ProductSelectionSceneManager.h"

#include "AppManager.h"
#include "JsonHelper.h"
#include "Log.h"
#include "ProductIconManager.h"
#include "Screens.h"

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
    bool ok = false;
    products = JsonHelper::getJsonArray<Product>(m_manager->ProductsData, &ok);
    if (!ok)
        Log::write(QStringLiteral("Product feed unreadable"));
    txtSeriesName.setText(m_manager->CurrentSeries.name);
    txtSeriesSubtitle.setText(m_manager->CurrentSeries.short_description);
    ShowSeries(m_manager->CurrentSeries.id);
}

void ProductSelectionSceneManager::ShowSeries(int SeriesID)
{
    QList<Product> kept;
    for (const Product &p : std::as_const(products)) {
        bool ok = false;
        const int id = p.series_id.toInt(&ok, 10);
        // A series_id that is not a decimal number names no series.
        if (ok && id == SeriesID)
            kept.append(p);
    }
    CreateList(kept);
}

void ProductSelectionSceneManager::CreateList(const QList<Product> &seriesProduct)
{
    for (const Product &p : seriesProduct)
        if (auto *tile = TervoxaProductsIcon.place<ProductIconManager>(DataContainer))
            tile->SetData(p);
}

void ProductSelectionSceneManager::GetBack() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

} // namespace tvx
