#pragma once

#include "LocalizedScene.h"
#include "Records.h"
#include "UiHandles.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// The series list: one tile per series of the built-in series resource, and
// the product search field.
class SeriesSelectionSceneManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SeriesSelectionSceneManager(QObject *parent = nullptr);

    QList<Series> series;
    LayoutParent DataContainer{this, "DataContainer"};
    ItemTemplate TervoxaSeriesIconTemplate{this, "TervoxaSeriesIconTemplate"};
    InputField imp_ProductSearch{this, "imp_ProductSearch"};

    void start() override;

    void LoadResourceTextfile();
    void CreateList();
    Q_INVOKABLE void SearchProducts();
};

} // namespace tvx
