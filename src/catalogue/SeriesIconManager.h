#pragma once

#include "CatalogueTile.h"
#include "Records.h"
#include "Task.h"
#include "UiHandles.h"

#include <QtQml/qqmlregistration.h>

namespace tvx {

// One series tile: title, subtitle and the series picture, from the image
// cache or looked up on the product media site and cached.
class SeriesIconManager : public tvx::CatalogueTile
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SeriesIconManager(QObject *parent = nullptr);

    Series SeriesData;
    Image imThumbnail{this, "imThumbnail"};
    Label txtSeriesName{this, "txtSeriesName"};
    Label txtSeriesSubtitle{this, "txtSeriesSubtitle"};
    // The random wait drawn before the lookup, in seconds: the time to the
    // picture can then be told apart from it.
    double lookupDelay = 0;

    // The series' name and subtitle in the user's language where the language
    // file has them ("lblSeriesName_" and "lblSeriesText_" with the slug), else
    // as the built-in series list writes them.
    static QString nameOf(const Series &series);
    static QString subtitleOf(const Series &series);

    void SetData(Series data);
    Task LoadThumbnailData();
    Q_INVOKABLE void ShowSeriesProducts();
};

} // namespace tvx
