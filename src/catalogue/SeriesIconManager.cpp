/*
 * Shows one series as a tile and opens its products. SetData stores the series, fills the labels
 * and starts a coroutine that requests the picture after a short random wait. A tap copies the
 * series into the AppManager, where the product screen picks it up.
 */
#include "SeriesIconManager.h"

#include "AppManager.h"
#include "FrameLoop.h"
#include "Screens.h"
#include "TextLookup.h"

#include <QRandomGenerator>

namespace tvx {

SeriesIconManager::SeriesIconManager(QObject *parent) : CatalogueTile(parent) {}

QString SeriesIconManager::nameOf(const Series &series)
{
    return textOr(QStringLiteral("lblSeriesName_") + series.slug, series.name);
}

QString SeriesIconManager::subtitleOf(const Series &series)
{
    return textOr(QStringLiteral("lblSeriesText_") + series.slug, series.short_description);
}

void SeriesIconManager::SetData(Series data)
{
    SeriesData = std::move(data);
    txtSeriesName.setText(nameOf(SeriesData));
    txtSeriesSubtitle.setText(subtitleOf(SeriesData));
    setLoading(true);
    startTask(this, LoadThumbnailData());
}

Task SeriesIconManager::LoadThumbnailData()
{
    // Spreads the lookups of a freshly built list over several frames.
    lookupDelay = 0.01 + 0.09 * QRandomGenerator::global()->generateDouble();
    // The wait lies between 0.01 s and just under 0.1 s; a draw of 0.5 gives 0.055 s.
    co_await seconds(lookupDelay);
    setPicture(SeriesData.slug, QStringLiteral("&_fields=title,featured_image_medium,id"),
               QStringLiteral("featured_image_medium"), imThumbnail);
    loadPicture();
}

void SeriesIconManager::ShowSeriesProducts()
{
    // Set before the screen opens, because that screen reads CurrentSeries while it starts.
    if (AppManager *app = manager())
        app->CurrentSeries = SeriesData;
    Screens::instance().open(QStringLiteral("ProductSelectionScreen"));
}

} // namespace tvx
