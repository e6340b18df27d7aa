#pragma once

#include "CatalogueTile.h"
#include "Records.h"
#include "UiHandles.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class AppManager;

// One product search result: its picture from the shared image cache, its
// name, and its name and texts with the markup taken out.
class UISearchResultManager : public tvx::CatalogueTile
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UISearchResultManager(QObject *parent = nullptr);

    Label txtName{this, "txtName"};
    Image im_ProdImage{this, "im_ProdImage"};
    RichLabel txtTitle{this, "txtTitle"};
    Product m_Data;

    void SetData(Product aData, AppManager *aManager);
    void LoadThumbnailData();
    // Lighter than the app's HTML conversion: tags and "&nbsp;" become spaces,
    // the ends are trimmed; other entities and runs of spaces stay.
    static QString StripHTML(const QString &HTMLText);
    Q_INVOKABLE void ShowProduct();
};

} // namespace tvx
