/*
 * Drives the projects feature through one chain of tour steps: create a project, save a document
 * and then a case study into it, view it, decline a removal, rename it, and show the list with the
 * network forced off. Each step pairs an action, which returns false when it can't be taken, with
 * a condition that tells when its result is on screen. The order matters, because later steps tap
 * the tile and read the stored entries that earlier ones left. Several conditions check the screen
 * and ProjectsFile together, so a closed panel alone doesn't pass for a saved project.
 */
#include "TourSupport.h"

#include "ProjectListItem.h"
#include "ProjectsFile.h"
#include "Reachability.h"
#include "Screens.h"
#include "UiHandles.h"

#include <QQuickItem>

namespace tvx {

using namespace tour;

namespace {

// Tiles and stored projects are matched against this text by exact equality. The second name
// begins with the first, so a prefix match would confuse the two after the rename.
const QString kProject = QStringLiteral("Harbour pump station");
const QString kRenamed = QStringLiteral("Harbour pump station, north quay");

// Every controller of class `className` on the open screens, placed items included.
QList<QObject *> controllers(const char *className)
{
    QList<QObject *> out;
    for (QQuickItem *screen : Screens::instance().openScreens()) {
        // Breadth-first walk over both trees of a screen: QObject children and visual child items.
        // An item can sit in one without being in the other, and an item in both is met twice,
        // hence the contains check before it is added.
        QList<QObject *> pending{screen};
        while (!pending.isEmpty()) {
            QObject *o = pending.takeFirst();
            if (o->inherits(className) && !out.contains(o))
                out.append(o);
            pending.append(o->children());
            if (auto *item = qobject_cast<QQuickItem *>(o))
                for (QQuickItem *child : item->childItems())
                    pending.append(child);
        }
    }
    return out;
}

// Taps the project list item of `name` on the open screens, as a finger would.
bool tapProject(const QString &name)
{
    // The class name filter in controllers() is what makes the static_cast below valid.
    for (QObject *o : controllers("tvx::ProjectListItem")) {
        auto *tile = static_cast<ProjectListItem *>(o);
        // The click goes to the placed item, not to its controller. A tile with the right name
        // that is hidden is passed over and the search goes on, so a tile behind a closed panel
        // doesn't take the tap.
        QQuickItem *placed = placedItemOf(tile);
        if (tile->ProjectData.Name == name && placed && placed->isVisible())
            return QMetaObject::invokeMethod(placed, "clicked");
    }
    return false;
}

int storedItems(int type)
{
    // The file is read afresh on each call, so the count follows what has been saved so far. With
    // stored items of types 0, 0 and 1 under kProject, storedItems(0) gives 2 and storedItems(1)
    // gives 1.
    int n = 0;
    for (const Project &p : ProjectsFile::read())
        if (p.Name == kProject)
            for (const ProjectItem &i : p.Items)
                n += i.Type == type ? 1 : 0;
    return n;
}

// The selection panel may already be visible beneath the loading screen, so both are checked
// before the step counts as reached.
bool overlayShown() { return visible(QStringLiteral("ProjectSelectionPanel")) && !visible(QStringLiteral("LoadingScreen")); }

// Called without a name it looks for kProject. After the rename that call must give false while
// the one with kRenamed gives true.
bool projectStored(const QString &name = kProject)
{
    for (const Project &p : ProjectsFile::read())
        if (p.Name == name)
            return true;
    return false;
}

// A document link of the open product page that needs no login.
QObject *openDocument()
{
    // A link without a "locked" property counts as open, since an invalid QVariant converts to
    // false.
    for (QObject *link : controllers("tvx::DocumentLinkManager"))
        if (!link->property("locked").toBool())
            return link;
    return nullptr;
}

} // namespace

QList<TourStep> projectsTourSteps()
{
    // The fields of each entry follow TourStep: name, action, reached, settle seconds.
    return {
        {QStringLiteral("projects"), [] { return tap(QStringLiteral("btnDownloads")); },
         [] { return active(QStringLiteral("ProjectsManagement")) && !controllers("tvx::ProjectListItem").isEmpty(); },
         1.0},
        {QStringLiteral("new project named"), [] {
             // The name is typed only if the tap went through, and the button that stores it is
             // left to the next step, so this one ends with the filled panel still open.
             return tap(QStringLiteral("btnNewProject")) && setText(QStringLiteral("ifProjectName"), kProject);
         },
         [] { return visible(QStringLiteral("CreateProjectPanel")); }, 0.8},
        {QStringLiteral("project created"), [] { return tap(QStringLiteral("btnCreateProject")); },
         [] { return !visible(QStringLiteral("CreateProjectPanel")) && projectStored(); },
         0.8},
        // A product document saved through the product page into the new project.
        {QStringLiteral("document to project"), [] {
             // The result is not checked here. If the series list never opens, the wait below runs
             // out and the next invoke decides whether the step fails.
             invoke("tvx::NavigationManager", "OpenSeriesScreen");
             runFrames(10, [] {
                 return active(QStringLiteral("SeriesSelectionScreen")) && !controllers("tvx::SeriesIconManager").isEmpty();
             });
             // The icons exist by now, but controllers start a frame after their screen opens, so
             // a few more frames run before one of them is called.
             runFrames(0.3);
             if (!invoke("tvx::SeriesIconManager", "ShowSeriesProducts"))
                 return false;
             runFrames(10, [] {
                 return active(QStringLiteral("ProductSelectionScreen")) && !controllers("tvx::ProductIconManager").isEmpty();
             });
             runFrames(0.3);
             if (!invoke("tvx::ProductIconManager", "ShowProduct"))
                 return false;
             // Document links may appear well after the page, so up to 20 seconds are allowed. The
             // link is looked up again afterwards instead of being kept from the wait, as running
             // frames can delete objects.
             runFrames(20, [] { return openDocument() != nullptr; });
             QObject *link = openDocument();
             return link && QMetaObject::invokeMethod(link, "SaveToProject");
         },
         overlayShown, 1.0},
        {QStringLiteral("document added"), [] { return tapProject(kProject); },
         [] { return !visible(QStringLiteral("ProjectSelectionPanel")) && storedItems(0) >= 1; }, 0.8},
        // A case study saved through the case-study search into the same project.
        {QStringLiteral("case study to project"), [] {
             if (!tap(QStringLiteral("btnPAVOSearch")))
                 return false;
             runFrames(10, [] { return active(QStringLiteral("PAVO_SearchScene")); });
             runFrames(0.3); // the screen has started and read its settings
             setText(QStringLiteral("SearchInput"), QStringLiteral("pump"));
             // Failed typing shows up here as well: no result arrives, the list stays empty and
             // the step returns false.
             runFrames(20, [] { return !controllers("tvx::PAVO_ResultManager").isEmpty(); });
             const QList<QObject *> results = controllers("tvx::PAVO_ResultManager");
             return !results.isEmpty() && QMetaObject::invokeMethod(results.first(), "AddToProject");
         },
         overlayShown, 1.0},
        {QStringLiteral("case study added"), [] { return tapProject(kProject); },
         [] { return !visible(QStringLiteral("ProjectSelectionPanel")) && storedItems(1) >= 1; }, 0.8},
        {QStringLiteral("project view"), [] {
             if (!tap(QStringLiteral("btnDownloads")))
                 return false;
             runFrames(10, [] { return active(QStringLiteral("ProjectsManagement")); });
             // A plain wait of one second with no condition, because tapProject below looks for
             // the tile once and doesn't retry.
             runFrames(1);
             return tapProject(kProject);
         },
         [] { return visible(QStringLiteral("ProjectViewPanel")); }, 1.0},
        {QStringLiteral("removal confirmation"), [] { return tap(QStringLiteral("btnRemoveItem")); },
         [] { return visible(QStringLiteral("btnConfirm")); }, 0.8},
        // The removal declined; the project gets a longer name, shown in its view.
        {QStringLiteral("project renamed"), [] {
             // Declining closes the question that the step before left open, so this action
             // depends on that step having run.
             if (!tap(QStringLiteral("btnCancel")))
                 return false;
             runFrames(0.5);
             // Renaming goes through the same name field and the same confirm button as creating a
             // project.
             return tap(QStringLiteral("btnRenameProject")) && setText(QStringLiteral("ifProjectName"), kRenamed)
                    && tap(QStringLiteral("btnCreateProject"));
         },
         [] {
             // Both names are checked: a rename that stored a second project and kept the first
             // would satisfy the kRenamed test but fail the other.
             return !visible(QStringLiteral("CreateProjectPanel")) && visible(QStringLiteral("ProjectViewPanel"))
                    && projectStored(kRenamed) && !projectStored(kProject);
         },
         1.0},
        // The network forced off: the notice, over a screen that still lists everything.
        {QStringLiteral("projects offline"), [] {
             // Set before the screen opens, so that the screen finds the network off when it reads
             // the state.
             Reachability::setOverride(false);
             Screens::instance().open(QStringLiteral("ProjectsManagement"));
             return true;
         },
         [] {
             // This condition also has a side effect: once the screen and its notice are both up,
             // it lifts the override. Until then it leaves the network forced off and can be
             // called repeatedly.
             if (!active(QStringLiteral("ProjectsManagement")) || !visible(QStringLiteral("btnAccept")))
                 return false;
             Reachability::setOverride(std::nullopt); // the screen has read it; the next ones see the real state
             return true;
         },
         1.0},
    };
}

} // namespace tvx
