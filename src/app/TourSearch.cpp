#include "TourSupport.h"

#include <QVariant>

namespace tvx {

using namespace tour;

namespace {

bool resultsShown()
{
    QObject *search = controller("tvx::SearchManager");
    return active(QStringLiteral("SearchProductScene")) && search && search->property("searched").toBool()
           && !visible(QStringLiteral("LoadingScreen"));
}

// The series list first, so that its search field is the one typed into.
bool onSeriesList()
{
    invoke("tvx::NavigationManager", "OpenSeriesScreen");
    runFrames(5, [] { return active(QStringLiteral("SeriesSelectionScreen")); });
    runFrames(0.2); // its controllers start the frame after it opened
    return active(QStringLiteral("SeriesSelectionScreen"));
}

} // namespace

QList<TourStep> searchTourSteps()
{
    return {
        {QStringLiteral("product search from the navigation bar"), [] {
             return onSeriesList() && setText(QStringLiteral("imp_ProductSearch"), QStringLiteral("ceramic"))
                    && invoke("tvx::NavigationManager", "SearchProducts");
         },
         resultsShown, 2.5},
        {QStringLiteral("product search from the series list"), [] {
             return onSeriesList() && setText(QStringLiteral("imp_ProductSearch"), QStringLiteral("pump "))
                    && invoke("tvx::SeriesSelectionSceneManager", "SearchProducts");
         },
         resultsShown, 2.5},
    };
}

} // namespace tvx
