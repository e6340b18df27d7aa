#pragma once

#include "Controller.h"
#include "Records.h"
#include "Task.h"
#include "UiHandles.h"

#include <QByteArray>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class AppManager;

// One series tile: title, subtitle and the series picture, from the image
// cache or looked up on the product media site and cached.
class SeriesIconManager : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    // The tile shows a loading indicator while its picture is on the way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit SeriesIconManager(QObject *parent = nullptr);

    Series SeriesData;
    Image imThumbnail{this, "imThumbnail"};
    Label txtSeriesName{this, "txtSeriesName"};
    Label txtSeriesSubtitle{this, "txtSeriesSubtitle"};
    QPointer<AppManager> m_manager;

    void start() override;

    void SetData(Series data);
    Task LoadThumbnailData();
    void OnThumbnailFileLoaded(QString thumbnailData);
    void OnImageLoaded(std::optional<QByteArray> ImageData);
    Q_INVOKABLE void ShowSeriesProducts();

    bool loading() const { return m_loading; }

signals:
    void loadingChanged();

private:
    void setLoading(bool on);
    bool m_loading = false;
};

} // namespace tvx
