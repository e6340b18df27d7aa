/*
 * Builds the series list from a JSON resource compiled into the app, so it needs no network.
 * start() parses the resource and CreateList places a tile per entry. A product search typed here
 * is passed on to the AppManager.
 */
#include "SeriesSelectionSceneManager.h"

#include "AppManager.h"
#include "JsonHelper.h"
#include "Log.h"
#include "SeriesIconManager.h"

#include <QFile>

namespace tvx {

SeriesSelectionSceneManager::SeriesSelectionSceneManager(QObject *parent) : LocalizedScene(parent) {}

void SeriesSelectionSceneManager::start()
{
    Init();
    LoadResourceTextfile();
    ApplyLocalization();
}

void SeriesSelectionSceneManager::LoadResourceTextfile()
{
    QFile resource(QStringLiteral(":/Tervoxa/catalogue/series.json"));
    if (!resource.open(QIODevice::ReadOnly)) {
        Log::write(QStringLiteral("Series resource missing"));
        return;
    }
    bool ok = false;
    // A parse failure is only logged; CreateList still runs with whatever list came back. A
    // resource that cannot be opened ends the load earlier, without tiles.
    series = JsonHelper::getJsonArray<Series>(QString::fromUtf8(resource.readAll()), &ok);
    if (!ok)
        Log::write(QStringLiteral("Series resource unreadable"));
    CreateList();
}

void SeriesSelectionSceneManager::CreateList()
{
    for (const Series &s : std::as_const(series))
        if (auto *tile = TervoxaSeriesIconTemplate.place<SeriesIconManager>(DataContainer))
            tile->SetData(s);
}

void SeriesSelectionSceneManager::SearchProducts()
{
    if (m_manager)
        m_manager->SearchProducts(imp_ProductSearch.text());
}

} // namespace tvx
