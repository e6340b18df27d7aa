#pragma once

#include "Controller.h"
#include "Records.h"
#include "UiHandles.h"

#include <QByteArray>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class AppManager;

// One product tile: the product name and its thumbnail, from the image cache
// or looked up on the product media site and cached.
class ProductIconManager : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    // The tile shows a loading indicator while its picture is on the way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit ProductIconManager(QObject *parent = nullptr);

    Product productData;
    Label txtProductName{this, "txtProductName"};
    Image imThumbnail{this, "imThumbnail"};
    QPointer<AppManager> m_manager;

    void start() override;

    void SetData(Product data);
    void LoadThumbnailData();
    void OnThumbnailFileLoaded(QString thumbnailData);
    void OnImageLoaded(std::optional<QByteArray> ImageData);
    Q_INVOKABLE void ShowProduct();

    bool loading() const { return m_loading; }

signals:
    void loadingChanged();

private:
    void setLoading(bool on);
    bool m_loading = false;
};

} // namespace tvx
