/*
 * Declares a scene whose products list can also be assigned from outside; a ShowSeries call after
 * that rebuilds m_records if the two no longer share one buffer.
 */
#pragma once

#include "LocalizedScene.h"
#include "ProductRecords.h"
#include "Records.h"
#include "UiHandles.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// The product list of the series chosen last, from the cached product feed.
class ProductSelectionSceneManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ProductSelectionSceneManager(QObject *parent = nullptr);

    QList<Product> products;
    Label txtSeriesName{this, "txtSeriesName"};
    Label txtSeriesSubtitle{this, "txtSeriesSubtitle"};
    LayoutParent DataContainer{this, "DataContainer"};
    ItemTemplate TervoxaProductsIcon{this, "TervoxaProductsIcon"};

    void start() override;

    void LoadSeriesProductsData();
    void ShowSeries(int SeriesID);
    void CreateList(const QList<Product> &seriesProduct);
    Q_INVOKABLE void GetBack();

private:
    // Held through a shared pointer to const, so the scene uses the app's prepared records without
    // changing them. Null until the first load or ShowSeries.
    std::shared_ptr<const ProductRecords> m_records;
};

} // namespace tvx
