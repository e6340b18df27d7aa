#include "TourSupport.h"

#include "AppManager.h"
#include "Reachability.h"
#include "Screens.h"
#include "Settings.h"

#include <QQuickItem>

namespace tvx {

using namespace tour;

namespace {

// Words the documents saved by the steps before hold, the last one half
// typed: the product's sheets and the case study that names the product.
const QString kWords = QStringLiteral("metal rebuil");

int rowsShown()
{
    QObject *list = named(QStringLiteral("lvLibrary"));
    return list ? list->property("count").toInt() : 0;
}

QString productApiHost;

} // namespace

QList<TourStep> libraryTourSteps()
{
    return {
        // Every document saved by the steps before, from the projects screen.
        {QStringLiteral("library"), [] {
             if (visible(QStringLiteral("btnAccept")))
                 tap(QStringLiteral("btnAccept"));
             if (!active(QStringLiteral("ProjectsManagement")))
                 Screens::instance().open(QStringLiteral("ProjectsManagement"));
             runFrames(10, [] { return visible(QStringLiteral("btnLibrary")); });
             return tap(QStringLiteral("btnLibrary"));
         },
         [] { return active(QStringLiteral("LibraryScene")) && rowsShown() >= 2; }, 1.0},
        {QStringLiteral("library search"), [] { return setText(QStringLiteral("ifLibrarySearch"), kWords); },
         [] { return rowsShown() >= 2; }, 1.0},
        // The first hit in the reader, at its page, the words marked.
        {QStringLiteral("document viewer"), [] {
             QObject *manager = controller("tvx::LibrarySceneManager");
             return manager && QMetaObject::invokeMethod(manager, "OpenDocument", Q_ARG(int, 0));
         },
         [] {
             QObject *manager = controller("tvx::LibrarySceneManager");
             QObject *pages = named(QStringLiteral("pdfLibraryPages"));
             return manager && pages && visible(QStringLiteral("pnLibraryViewer"))
                    && pages->property("currentPage").toInt() == manager->property("viewerPage").toInt()
                    && pages->property("currentPageRenderingStatus").toInt() == 1; // Image.Ready
         },
         1.5},
        // The product page when the product API cannot be reached: the
        // product's documents saved on this device instead of none.
        {QStringLiteral("documents saved on this device"), [] {
             invoke("tvx::LibrarySceneManager", "CloseViewer");
             productApiHost = Settings::instance().text(QStringLiteral("ProductApiHost"));
             // Port 9 of the loopback address: nothing answers, as with no connection.
             Settings::instance().set(QStringLiteral("ProductApiHost"), QStringLiteral("http://127.0.0.1:9"));
             Reachability::setOverride(false);
             Screens::instance().open(QStringLiteral("ProductScene"));
             return true;
         },
         [] {
             if (!active(QStringLiteral("ProductScene")) || !visible(QStringLiteral("lblSavedOnDevice")))
                 return false;
             runFrames(1.0); // the description and pictures above are laid out
             scrollIntoView(qobject_cast<QQuickItem *>(named(QStringLiteral("lblSavedOnDevice"))));
             Settings::instance().set(QStringLiteral("ProductApiHost"), productApiHost);
             Reachability::setOverride(std::nullopt);
             return true;
         },
         1.0},
    };
}

} // namespace tvx
