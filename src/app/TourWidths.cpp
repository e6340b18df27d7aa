/*
 * Repeats screens of the app at tablet, desktop and small-phone window sizes, then puts the window
 * back to phone size. Size is shared state: atSize sets it, and the steps written out between
 * those calls run at whatever size the last one left. They also rely on the screen the step before
 * opened, so moving or removing an entry changes what its followers show.
 */
#include "TourSupport.h"

#include "Runtime.h"
#include "Screens.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tvx {

using namespace tour;

namespace tour {

bool resizeTo(QSize size)
{
    QQuickItem *container = Screens::instance().container();
    // Without a container in a window there is nothing to resize, and the step is reported as not
    // taken.
    if (!container || !container->window())
        return false;
    container->window()->resize(size);
    // The resize reaches the container through later events and bindings, so frames run until both
    // dimensions match or 0.3 seconds pass. Capturing by reference is fine, because the condition
    // is not kept after runFrames returns.
    runFrames(0.3, [&] { return container->width() == size.width() && container->height() == size.height(); });
    // The width alone decides success; a height that differs from the request doesn't fail the
    // step.
    return container->width() == size.width();
}

} // namespace tour

namespace {

const QSize kTablet(1024, 768);
const QSize kDesktop(1280, 800);

// Opens `screen` from the navigation bar at `size`.
TourStep atSize(const QString &name, QSize size, const char *operation, const QString &screen, double settle = 2.0)
{
    // The lambdas run long after atSize has returned, so they copy their values. For `operation`
    // that copies just the pointer, so callers must pass text that outlives the step, as the
    // string literals below do. The resize comes first, so the screen opens at the new size, and a
    // failed resize skips the navigation.
    return {name, [=] { return resizeTo(size) && invoke("tvx::NavigationManager", operation); },
            [=] { return active(screen); }, settle};
}

} // namespace

QList<TourStep> widthTourSteps()
{
    return {
        atSize(QStringLiteral("series list at tablet width"), kTablet, "OpenSeriesScreen",
               QStringLiteral("SeriesSelectionScreen"), 2.5),
        {QStringLiteral("product list at tablet width"), [] { return invoke("tvx::SeriesIconManager", "ShowSeriesProducts"); },
         [] { return active(QStringLiteral("ProductSelectionScreen")); }, 2.5},
        {QStringLiteral("product page at tablet width"), [] { return invoke("tvx::ProductIconManager", "ShowProduct"); },
         [] { return active(QStringLiteral("ProductScene")); }, 3.0},
        {QStringLiteral("product search at tablet width"), [] {
             // runFrames returns nothing, so the comma expression ends in true to fit into the &&
             // chain. A wait that times out therefore doesn't stop the chain by itself; the calls
             // after it fail if their field or controller is missing.
             return invoke("tvx::NavigationManager", "OpenSeriesScreen")
                    && (runFrames(5, [] { return active(QStringLiteral("SeriesSelectionScreen")); }), runFrames(0.2), true)
                    && setText(QStringLiteral("imp_ProductSearch"), QStringLiteral("coating"))
                    && invoke("tvx::NavigationManager", "SearchProducts");
         },
         [] { return active(QStringLiteral("SearchProductScene")) && !visible(QStringLiteral("LoadingScreen")); }, 2.5},
        {QStringLiteral("case study search at tablet width"), [] {
             // Same waiting pattern as the product search. No search call follows the typing, and
             // the condition checks the screen alone, so results have just the settle time to
             // arrive.
             return invoke("tvx::NavigationManager", "OpenPAVOSearch")
                    && (runFrames(5, [] { return active(QStringLiteral("PAVO_SearchScene")); }), runFrames(0.2), true)
                    && setText(QStringLiteral("SearchInput"), QStringLiteral("repair"));
         },
         [] { return active(QStringLiteral("PAVO_SearchScene")); }, 2.5},
        atSize(QStringLiteral("projects at tablet width"), kTablet, "OpenProjectsManagementScreen",
               QStringLiteral("ProjectsManagement")),
        atSize(QStringLiteral("library at tablet width"), kTablet, "OpenLibraryScene", QStringLiteral("LibraryScene")),
        atSize(QStringLiteral("gallery at tablet width"), kTablet, "OpenGalleryScreen", QStringLiteral("GalleryScene"), 3.0),
        atSize(QStringLiteral("distributors at tablet width"), kTablet, "OpenDistributorFinder",
               QStringLiteral("FindDistributorScene"), 3.0),
        atSize(QStringLiteral("series list in a desktop window"), kDesktop, "OpenSeriesScreen",
               QStringLiteral("SeriesSelectionScreen"), 2.0),
        {QStringLiteral("product page in a desktop window"), [] {
             // Starts from the series list that the step before opened at 1280 by 800, and passes
             // through the product list to reach the page. The extra 0.2 seconds let the icon
             // controllers start before one is called.
             return invoke("tvx::SeriesIconManager", "ShowSeriesProducts")
                    && (runFrames(5, [] { return active(QStringLiteral("ProductSelectionScreen")); }), runFrames(0.2), true)
                    && invoke("tvx::ProductIconManager", "ShowProduct");
         },
         [] { return active(QStringLiteral("ProductScene")); }, 3.0},
        // Back to the phone the rest of the tour is seen on.
        atSize(QStringLiteral("series list on a small phone"), QSize(320, 640), "OpenSeriesScreen",
               QStringLiteral("SeriesSelectionScreen"), 1.5),
        {QStringLiteral("back to phone size"), [] { return resizeTo(Runtime::phoneSize()) && invoke("tvx::NavigationManager", "OpenSeriesScreen"); },
         [] { return active(QStringLiteral("SeriesSelectionScreen")); }, 1.0},
    };
}

} // namespace tvx
