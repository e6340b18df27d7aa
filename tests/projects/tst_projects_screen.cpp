/*
 * Drives the projects screen as a user would: a test seeds the stored projects file, opens the
 * screen, taps controls found by object name, and compares what the screen shows with what the
 * file then holds. The helpers at the top seed and re-read that file and turn placed rows into
 * their controllers. Each test builds its own ScreenEnv, whose data folder holds the file. Order
 * matters: the long-lived fixture opens first, then the file is written, then the projects screen
 * opens and finds it.
 */
#include "AppManager.h"
#include "DeviceServices.h"
#include "DialogPanel.h"
#include "Feedback.h"
#include "JsonHelper.h"
#include "ProjectDocumentListItem.h"
#include "ProjectListItem.h"
#include "ProjectView.h"
#include "ProjectsManagement.h"
#include "LayoutCheck.h"
#include "Lookup.h"
#include "ProjectsTestSupport.h"
#include "Reachability.h"
#include "TestEnv.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// Type 0 items turn up among the document rows and type 1 items among the case studies, so the
// default makes a document.
ProjectItem item(const QString &name, const QString &url, int type = 0) { return ProjectItem{name, QString(), url, type}; }

Project project(const QString &name, const QList<ProjectItem> &items = {})
{
    Project p;
    p.Name = name;
    p.Items = items;
    return p;
}

// The long-lived object, `projects` as the stored file, then the projects screen.
ProjectsManagement *openProjects(ScreenEnv &env, const QList<Project> &projects)
{
    // A failed opening is reported as nullptr because QVERIFY leaves its function with a bare
    // return and cannot stand in one that has a result. Callers put QVERIFY(screen) before the
    // first use of the pointer.
    if (!env.openScreen("FixtureLongLived"))
        return nullptr;
    // Written between the two openings, so that the list is on disk by the time the projects
    // screen is built.
    writeFile(projectsFile(env.dataDir()), JsonHelper::ToJson(projects).toUtf8());
    if (!env.openScreen("ProjectsManagement"))
        return nullptr;
    return openController<ProjectsManagement>();
}

// Reads the file afresh on each call, so a test compares with what is on disk and not with the
// list the screen holds in memory.
QList<Project> stored(const ScreenEnv &env)
{
    return JsonHelper::FromJson<Project>(QString::fromUtf8(fileBytes(projectsFile(env.dataDir()))));
}

QStringList names(const QList<ProjectItem> &items)
{
    QStringList out;
    for (const ProjectItem &i : items)
        out.append(i.Name + QLatin1Char('@') + i.URL);
    return out;
}

// A snapshot in placed order. Tests call it again after a rename or deletion instead of keeping an
// earlier list, whose pointers may belong to tiles that are gone.
QList<ProjectListItem *> tiles(ProjectsScene *scene)
{
    QList<ProjectListItem *> out;
    for (QQuickItem *placed : scene->ProjectsDataContainer.placedItems())
        out.append(componentOf<ProjectListItem>(placed));
    return out;
}

QList<QQuickItem *> rows(const LayoutParent &container) { return container.placedItems(); }
ProjectDocumentListItem *rowController(QQuickItem *row) { return componentOf<ProjectDocumentListItem>(row); }

// The index counts placed tiles from 0, which in these tests is also the project's place in the
// seeded list. It must be in range, as at() does not tolerate another.
void openProject(ProjectsManagement *screen, int index) { tap(screen->ProjectsDataContainer.placedItems().at(index)); }
// Looks the button up at the moment of the press, so the tap that raises the question has to come
// first.
void pressDialog(const char *button) { tap(Screens::instance().findObject(button)); }
// Searches inside the given row, since the rows share this button name and a lookup over the whole
// screen could not say whose button is meant.
void tapRemove(QQuickItem *row) { tap(findNamed(row, "btnRemoveItem")); }

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per table row; QFETCH finds a column by its name and needs
// the same type.
class TestProjectsScreen : public QObject
{
    Q_OBJECT
private slots:
    // From the smallest phone to a desktop window, in every language the app
    // is served in: the projects sit one under the other without
    // overlapping, in a readable column in the middle of a wide window, and
    // neither the heading nor a project's name is cut.
    void listHoldsAtAnyWidth_data()
    {
        // Has to supply an int column "width" and a QString column "code", which the test fetches.
        addWidthAndLanguageRows();
    }
    void listHoldsAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, code);
        ScreenEnv env;
        env.layOutAt(QSize(width, 800));
        // Opened here ahead of openProjects, which opens it again, so that the language is in
        // place before the projects screen is built.
        QVERIFY(env.openScreen("FixtureLongLived"));
        QVERIFY(useDemoLanguage(env.dataDir(), code));
        // The long second name is what puts the checks for cut and overlapping text to work; the
        // short ones alone would fit almost anywhere.
        ProjectsManagement *screen = openProjects(
            env, {project("My Documents"), project("Harbour pump station, north quay, cooling water circuit"),
                  project("Mill")});
        QVERIFY(screen);
        // Positions are read from the items below, so pending layout has to be finished first;
        // otherwise the boxes could still be those from before the last change.
        stepFrames(2);
        QQuickItem *root = env.runtime().container();
        polishTree(root);
        const QList<QQuickItem *> projects = rows(screen->ProjectsDataContainer);
        QCOMPARE(projects.size(), 3);
        // Faults are gathered instead of failing at the first one, so a single run lists them all
        // for this width and language.
        QStringList faults = cutTexts(root);
        faults += overlaps(projects);
        faults += overlappingSiblings(root);
        const qreal most = themeValue("contentMaxWidth");
        for (QQuickItem *row : projects) {
            const QRectF box = sceneRect(row);
            // A row may touch the window's edges but not cross them: at width 360, a row from 0 to
            // 360 passes and one ending at 361 is a fault. The limit on its own width is what
            // keeps the column readable in a wide window.
            if (box.left() < 0 || box.right() > width || box.width() > most)
                faults.append(QString("a project %1..%2").arg(box.left()).arg(box.right()));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Any project, the first included, is renamed from its view; the panel
    // opens on the name with the field ready for keys. A name another
    // project has (letter case and outer spaces aside) or an empty one is
    // refused under the field and changes nothing.
    void renameProject_data()
    {
        // "index" is the project opened, "names" the whole stored list expected afterwards, in
        // order. An empty "refusal" means the rename succeeds and selects which checks run.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("refusal");
        const QStringList unchanged{"My Documents", "Site"};
        QTest::newRow("first project") << 0 << "Workshop" << QStringList{"Workshop", "Site"} << "";
        QTest::newRow("outer spaces dropped") << 1 << "  Pier 4 " << QStringList{"My Documents", "Pier 4"} << "";
        // "SITE" equals "Site" once case is ignored, yet it is accepted: a project does not clash
        // with its own name.
        QTest::newRow("own name in other letters") << 1 << "SITE" << QStringList{"My Documents", "SITE"} << "";
        // Trimmed and compared without case, this equals "My Documents". The next row clashes with
        // a later project, so a search that stops at the project being renamed would miss it.
        QTest::newRow("taken") << 1 << " my documents " << unchanged << "us taken";
        QTest::newRow("taken by a later one") << 0 << "site" << unchanged << "us taken";
        QTest::newRow("empty") << 0 << "" << unchanged << "us needed";
        QTest::newRow("spaces only") << 1 << "   " << unchanged << "us needed";
    }
    void renameProject()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QFETCH(QString, refusal);
        ScreenEnv env;
        env.runtime().window().show();
        ProjectsManagement *screen = openProjects(env, {project("My Documents", {item("A", "/d/a.pdf")}), project("Site")});
        QVERIFY(screen);
        // These texts are the values of the "refusal" column, so a match also tells which key
        // supplied the message.
        useLanguage(env.dataDir(), "us", {{"lblProjectNameTaken", "us taken"}, {"lblProjectNameNeeded", "us needed"}});
        // Taken once the screen is open, so anything written during opening is not mistaken for a
        // change made by the rename.
        const QByteArray before = fileBytes(projectsFile(env.dataDir()));
        openProject(screen, index);
        tap(Screens::instance().findObject("btnRenameProject"));
        QVERIFY(screen->CreateProjectpanel.isActive());
        // Renaming uses the panel that also creates projects; renaming() tells the two uses apart,
        // and btnCreateProject confirms the rename here.
        QVERIFY(screen->renaming());
        QCOMPARE(screen->ifProjectName.text(), (QStringList{"My Documents", "Site"}).at(index));
        auto *field = qobject_cast<QQuickItem *>(Screens::instance().findObject("ifProjectName"));
        QVERIFY(field && field->hasActiveFocus());

        screen->ifProjectName.setText(typed);
        tap(Screens::instance().findObject("btnCreateProject"));
        QStringList storedNames;
        for (const Project &p : stored(env))
            storedNames.append(p.Name);
        QCOMPARE(storedNames, names);
        // No dialog slides in on either outcome: a refusal is told under the field, and a success
        // needs no message.
        QVERIFY(screen->dialogPanel()->anim.state() != QString("PanelIn"));
        if (refusal.isEmpty()) {
            QVERIFY(!screen->CreateProjectpanel.isActive());
            // View, tile and file must agree on the cleaned name: "  Pier 4 " typed for index 1
            // has to read "Pier 4" in all three.
            QCOMPARE(screen->projectView()->txtTitle.text(), names.at(index));
            QCOMPARE(tiles(screen).at(index)->txtTitle.text(), names.at(index));
            // Just "My Documents" was seeded with an item, so index 0 expects one and index 1
            // none.
            QCOMPARE(stored(env).at(index).Items.size(), index == 0 ? 1 : 0); // the items stay
        } else {
            // Comparing bytes is stricter than comparing names: it would also notice a rewrite
            // that changed items or formatting.
            QCOMPARE(fileBytes(projectsFile(env.dataDir())), before);
            QVERIFY(screen->CreateProjectpanel.isActive());
            QCOMPARE(screen->txtProjectNameError.text(), refusal);
            // Cancelled, the next new project starts on an empty panel.
            tap(Screens::instance().findObject("btnCancelProject"));
            QVERIFY(!screen->CreateProjectpanel.isActive());
            screen->ShowCreateProjectpanel();
            QVERIFY(!screen->renaming());
            QCOMPARE(screen->ifProjectName.text(), QString());
            QCOMPARE(screen->txtProjectNameError.text(), QString());
        }
    }

    void listAndDeleteControls()
    {
        ScreenEnv env;
        ProjectsManagement *screen = openProjects(env, {project("My Documents"), project("Site A"), project("Site B")});
        QVERIFY(screen);
        QVERIFY2(Controller::bindingErrors().isEmpty(), qPrintable(Controller::bindingErrors().join('\n')));
        QVERIFY(!screen->ProjectViewPanel.isActive());
        QVERIFY(!screen->CreateProjectpanel.isActive());
        QVERIFY(screen->dialogPanel()->anim.state() != QString("PanelIn")); // online: no notice
        const QList<ProjectListItem *> list = tiles(screen);
        QCOMPARE(list.size(), 3);
        // The first project can be renamed but not deleted, so its button is off while the others
        // are on.
        QVERIFY(!list[0]->btnDeleteProject.isInteractable());
        QVERIFY(list[1]->btnDeleteProject.isInteractable());
        QVERIFY(list[2]->btnDeleteProject.isInteractable());
    }

    // Deleting asks first, naming the project; only the very project asked
    // about goes, also when another has the same name; cancelling changes nothing.
    void deleteProject_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("confirmed") << 1 << true << QStringList{"My Documents", "Site"};
        // This leaves the same names as the row above, so the titles cannot show which "Site"
        // went. Seeding one of them with an item makes the difference visible.
        QTest::newRow("the second of two with one name") << 2 << true << QStringList{"My Documents", "Site"};
        QTest::newRow("cancelled") << 1 << false << QStringList{"My Documents", "Site", "Site"};
    }
    void deleteProject()
    {
        QFETCH(int, index);
        QFETCH(bool, confirm);
        QFETCH(QStringList, left);
        ScreenEnv env;
        const QList<Project> start{project("My Documents"), project("Site", {item("1001 Flyer", "/d/a.pdf")}),
                                   project("Site")};
        ProjectsManagement *screen = openProjects(env, start);
        QVERIFY(screen);
        useLanguage(env.dataDir(), "ru", {{"lblConfirmDeleteProject", "Удалить проект?"}});
        const QByteArray before = fileBytes(projectsFile(env.dataDir()));
        tap(tiles(screen).at(index)->btnDeleteProject.object());
        // The question is followed by an empty line and the project's name. Asking alone must not
        // touch the file, which the next check covers.
        QCOMPARE(screen->dialogPanel()->txtWarning.text(), QString("Удалить проект?\n\nSite"));
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), before);
        pressDialog(confirm ? "btnConfirm" : "btnCancel");
        // Holds after confirming and after cancelling alike; a leftover choice could make a later
        // confirmation act on the wrong project.
        QVERIFY(!screen->projectToDelete);
        QStringList titles;
        for (ProjectListItem *t : tiles(screen))
            titles.append(t->txtTitle.text());
        QCOMPARE(titles, left);
        if (!confirm) {
            QCOMPARE(fileBytes(projectsFile(env.dataDir())), before);
            return;
        }
        const QList<Project> now = stored(env);
        QCOMPARE(now.size(), 2);
        // The project with the item stays when the empty one was asked about, and the other way round.
        QCOMPARE(now[1].Items.size(), index == 2 ? 1 : 0);
    }

    // Rows are split by type; a project with only case studies has no document rows.
    void viewListsDocumentsAndCaseStudies()
    {
        ScreenEnv env;
        const QString pdf = env.dataDir() + "/PAVO/3-7.pdf";
        // The file has to exist, as the row is later expected not to be marked missing.
        writeFile(pdf, "%PDF-1.4");
        ProjectsManagement *screen = openProjects(
            env, {project("My Documents"),
                  project("Roofs", {item("Volume - 3, No - 7, Roof <b>deck</b>", pdf, 1), item("Volume - 4, No - 1, Gutter", pdf, 1)})});
        QVERIFY(screen);
        openProject(screen, 1);
        ProjectView *view = screen->projectView();
        QVERIFY(screen->ProjectViewPanel.isActive());
        QCOMPARE(view->txtTitle.text(), QString("Roofs"));
        QCOMPARE(rows(view->DocumentsDataContainer).size(), 0);
        QCOMPARE(rows(view->PAVOsDataContainer).size(), 2);
        // Markup in a stored name does not reach the title: "Roof <b>deck</b>" is shown as "Roof
        // deck".
        QCOMPARE(rowController(rows(view->PAVOsDataContainer).at(0))->txtTitle.text(),
                 QString("Volume - 3, No - 7, Roof deck"));
        QVERIFY(!rowController(rows(view->PAVOsDataContainer).at(0))->fileMissing());
        tap(Screens::instance().findObject("btnCloseProjectView"));
        QVERIFY(!screen->ProjectViewPanel.isActive());
    }

    // Two rows of equal texts: the one confirmed goes, the other stays.
    void removeExactlyTheRowConfirmed_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        // The seed is A, X, A with equal As, so the order left behind tells which went: removing
        // row 0 gives X, A and removing row 2 gives A, X.
        QTest::newRow("first of the twins") << 0 << QStringList{"X@/d/x.pdf", "A@/d/a.pdf"};
        QTest::newRow("second of the twins") << 2 << QStringList{"A@/d/a.pdf", "X@/d/x.pdf"};
    }
    void removeExactlyTheRowConfirmed()
    {
        QFETCH(int, row);
        QFETCH(QStringList, left);
        ScreenEnv env;
        ProjectsManagement *screen = openProjects(
            env, {project("My Documents", {item("A", "/d/a.pdf"), item("X", "/d/x.pdf"), item("A", "/d/a.pdf")})});
        QVERIFY(screen);
        openProject(screen, 0);
        ProjectView *view = screen->projectView();
        useLanguage(env.dataDir(), "e", {{"lblConfirmDeleteElement", "¿Quitar este elemento?"}});
        tapRemove(rows(view->DocumentsDataContainer).at(row));
        QCOMPARE(screen->dialogPanel()->txtWarning.text(), QString("¿Quitar este elemento?\n\nA"));
        pressDialog("btnConfirm");
        QCOMPARE(names(stored(env).at(0).Items), left);
        QCOMPARE(rows(view->DocumentsDataContainer).size(), 2);
        QVERIFY(screen->ProjectViewPanel.isActive());
        // The tile behind the view has to carry the shortened list too, not just the file and the
        // open view.
        QCOMPARE(tiles(screen).at(0)->ProjectData.Items.size(), 2);
    }

    // Three removals in a row in one open view all reach the file.
    void threeRemovalsInARowAllStick()
    {
        ScreenEnv env;
        ProjectsManagement *screen = openProjects(
            env, {project("My Documents"),
                  project("Plant", {item("1", "/d/1.pdf"), item("2", "/d/2.pdf"), item("3", "/d/3.pdf", 1),
                                    item("4", "/d/4.pdf")})});
        QVERIFY(screen);
        openProject(screen, 1);
        ProjectView *view = screen->projectView();
        // Rows are fetched anew each turn because a removal changes them. Items 1, 2 and 4 are
        // documents and 3 is a case study, so taking the first document three times removes 1, 2
        // and 4 and leaves 3.
        for (int i = 0; i < 3; ++i) {
            tapRemove(rows(view->DocumentsDataContainer).isEmpty() ? rows(view->PAVOsDataContainer).at(0)
                                                                    : rows(view->DocumentsDataContainer).at(0));
            pressDialog("btnConfirm");
        }
        // Reopening shows that the removals outlive the view. The controller is fetched again,
        // since the old pointer belongs to the earlier opening.
        QVERIFY(env.openScreen("ProjectsManagement"));
        screen = openController<ProjectsManagement>();
        QCOMPARE(names(screen->Projects.at(1).Items), QStringList{"3@/d/3.pdf"});
        QCOMPARE(names(stored(env).at(1).Items), QStringList{"3@/d/3.pdf"});
    }

    void cancelledRemovalChangesNothing()
    {
        ScreenEnv env;
        ProjectsManagement *screen = openProjects(env, {project("My Documents", {item("A", "/d/a.pdf")})});
        QVERIFY(screen);
        const QByteArray before = fileBytes(projectsFile(env.dataDir()));
        openProject(screen, 0);
        tapRemove(rows(screen->projectView()->DocumentsDataContainer).at(0));
        pressDialog("btnCancel");
        // Cancelling also clears the remembered item, so no later confirmation can pick it up.
        QVERIFY(!screen->projectView()->itemToRemove);
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), before);
        QCOMPARE(rows(screen->projectView()->DocumentsDataContainer).size(), 1);
    }

    // A removal that cannot be written leaves the file and the row.
    void failedRemovalKeepsTheRow()
    {
        ScreenEnv env;
        ProjectsManagement *screen = openProjects(env, {project("My Documents", {item("A", "/d/a.pdf")})});
        QVERIFY(screen);
        useLanguage(env.dataDir(), "c", {{"lblProjectsSaveFailed", "无法保存项目，未做任何更改。"}});
        const QByteArray before = fileBytes(projectsFile(env.dataDir()));
        openProject(screen, 0);
        ProjectView *view = screen->projectView();
        {
            // The object lives just for this block: the removal runs while the folder is
            // read-only, and the checks come after it is gone.
            ReadOnlyFolder readOnly(env.dataDir() + "/Projects");
            // Some users, such as root, can write regardless of the permissions. The save would
            // then succeed and the test would prove nothing, so it is skipped.
            if (!readOnly.effective())
                QSKIP("This file system lets the test write into a read-only folder");
            tapRemove(rows(view->DocumentsDataContainer).at(0));
            pressDialog("btnConfirm");
        }
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), before);
        QCOMPARE(rows(view->DocumentsDataContainer).size(), 1);
        // The view's own list must keep the item as well; were it dropped there, the row would be
        // at odds with the file.
        QCOMPARE(view->ProjectData.Items.size(), 1);
        QCOMPARE(screen->dialogPanel()->txtWarning.text(), QString("无法保存项目，未做任何更改。"));
    }

    // Offline: the notice first, then listing, opening and removing all work.
    void offlineNoticeThenEverythingWorks()
    {
        ScreenEnv env;
        // Set before the screen opens, because the notice is expected to be up as soon as it has.
        Reachability::setOverride(false);
        auto viewer = std::make_unique<RecordingPdfViewRequest>();
        // Ownership moves to DeviceServices below, so this plain pointer is kept for reading the
        // record. It is valid as long as the request stays installed.
        RecordingPdfViewRequest *viewed = viewer.get();
        DeviceServices::setPdfViewRequest(std::move(viewer));
        const QString pdf = env.dataDir() + "/1001/1/PF/flyer.pdf";
        writeFile(pdf, "%PDF-1.4 flyer");
        // The steps of openProjects are spelled out here because the texts must be replaced before
        // the projects screen opens and shows its notice.
        QVERIFY(env.openScreen("FixtureLongLived"));
        useLanguage(env.dataDir(), "p", {{"lblNoInternet", "Sem ligação à internet."}, {"lblOk", "OK!"}});
        writeFile(projectsFile(env.dataDir()),
                  JsonHelper::ToJson(QList<Project>{project("My Documents", {item("1001 Product Flyer", pdf),
                                                                             item("Old", "/d/old.pdf")})})
                      .toUtf8());
        QVERIFY(env.openScreen("ProjectsManagement"));
        ProjectsManagement *screen = openController<ProjectsManagement>();
        QVERIFY(screen);
        DialogPanel *dialog = screen->dialogPanel();
        QCOMPARE(dialog->txtWarning.text(), QString("Sem ligação à internet."));
        QCOMPARE(dialog->anim.state(), QString("PanelIn"));
        QVERIFY(dialog->btnAccept.isActive());
        QCOMPARE(Screens::instance().findObject("btnAccept")->property("text").toString(), QString("OK!"));
        pressDialog("btnAccept");

        QCOMPARE(tiles(screen).size(), 1);
        openProject(screen, 0);
        ProjectView *view = screen->projectView();
        QCOMPARE(rows(view->DocumentsDataContainer).size(), 2);
        tap(rows(view->DocumentsDataContainer).at(0));
        // One tap gives exactly one request, carrying the path as stored.
        QCOMPARE(viewed->viewed, QStringList{pdf});
        tapRemove(rows(view->DocumentsDataContainer).at(1));
        pressDialog("btnConfirm");
        // "Old" points to a file that was not created here; its row can still be removed, and the
        // flyer is what stays.
        QCOMPARE(names(stored(env).at(0).Items), QStringList{"1001 Product Flyer@" + pdf});
    }

    // A row whose file is gone says so, and is still handed to the viewer.
    void missingFileIsMarkedAndStillHandedOn()
    {
        ScreenEnv env;
        auto viewer = std::make_unique<RecordingPdfViewRequest>();
        RecordingPdfViewRequest *viewed = viewer.get();
        DeviceServices::setPdfViewRequest(std::move(viewer));
        const QString present = env.dataDir() + "/a.pdf";
        const QString gone = env.dataDir() + "/gone.pdf";
        writeFile(present, "%PDF-1.4");
        ProjectsManagement *screen = openProjects(env, {project("My Documents", {item("Here", present), item("Gone", gone)})});
        QVERIFY(screen);
        openProject(screen, 0);
        const QList<QQuickItem *> list = rows(screen->projectView()->DocumentsDataContainer);
        QVERIFY(!rowController(list[0])->fileMissing());
        // Both rows contain the label and differ in its visibility. isVisible() also takes the
        // parents into account, so the project view has to be open for the second row's check to
        // hold.
        QVERIFY(!qobject_cast<QQuickItem *>(findNamed(list[0], "txtFileMissing"))->isVisible());
        QVERIFY(rowController(list[1])->fileMissing());
        QVERIFY(qobject_cast<QQuickItem *>(findNamed(list[1], "txtFileMissing"))->isVisible());
        tap(list[1]);
        QCOMPARE(viewed->viewed, QStringList{gone});
    }

    // On the desktop the viewer refuses a file that is not there: the user is told.
    void desktopViewerRefusalIsTold()
    {
        // No RecordingPdfViewRequest is installed in this test, as the refusal has to come from
        // the desktop viewer itself.
        ScreenEnv env;
        ProjectsManagement *screen = openProjects(env, {project("My Documents", {item("Gone", env.dataDir() + "/gone.pdf")})});
        QVERIFY(screen);
        useLanguage(env.dataDir(), "uk", {{"lblNotOpenedOrShared", "The document could not be opened."}});
        openProject(screen, 0);
        tap(rows(screen->projectView()->DocumentsDataContainer).at(0));
        QCOMPARE(Feedback::Shown(), QString("The document could not be opened."));
    }

    // Every control shown has an accessible name and a 48 px target.
    void controlsAreNamedAndLargeEnough()
    {
        ScreenEnv env;
        env.runtime().window().resize(400, 800); // a phone, shown so that it lays out
        env.runtime().window().show();
        // One document and one case study, so that rows of both kinds are among the controls
        // checked.
        ProjectsManagement *screen =
            openProjects(env, {project("My Documents", {item("A", "/d/a.pdf"), item("B", "/d/b.pdf", 1)}), project("Site")});
        QVERIFY(screen);
        openProject(screen, 0);
        // Opened on top of the project view, so that one walk over the tree meets the controls of
        // both.
        screen->ShowCreateProjectpanel();
        auto *field = qobject_cast<QQuickItem *>(Screens::instance().findObject("ifProjectName"));
        // Retries until the layout has run. Sizes read earlier could still be zero and would fail
        // the 48 px check for no good reason.
        QTRY_VERIFY(field->width() > 100); // laid out once shown
        int checked = 0;
        // The navigation bar is checked with its own screens.
        const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
            // Returning here leaves out the whole subtree, so the children of a hidden item are
            // not judged either.
            if (!item->isVisible() || item->objectName() == "NavigationBar")
                return;
            // inherits() goes by class name and also matches derived types, so specific buttons
            // and fields are covered without including Qt's private headers.
            if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextField")) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
                // An item without an accessibility interface gets an empty name and so fails the
                // next check under its object name.
                const QString name = iface ? iface->text(QAccessible::Name) : QString();
                QVERIFY2(!name.trimmed().isEmpty(), qPrintable(item->objectName()));
                // Both sides count: 48x48 passes, 200x47 does not. QVERIFY2 leaves just this call
                // of the lambda, so the walk goes on with the other items while the test is
                // already marked as failed.
                QVERIFY2(item->height() >= 48 && item->width() >= 48,
                         qPrintable(item->objectName() + QString(" %1x%2").arg(item->width()).arg(item->height())));
                ++checked;
            }
            for (QQuickItem *child : item->childItems())
                visit(child);
        };
        for (QQuickItem *root : Screens::instance().openScreens())
            visit(root);
        // Guards against a walk that passes because it found little or nothing to check.
        QVERIFY(checked >= 8);
    }
};

// Supplies main(). The moc file is included after it because the Q_OBJECT class is defined in a
// .cpp file; without it the class's meta-object code would be missing when linking.
QTEST_MAIN(TestProjectsScreen)
#include "tst_projects_screen.moc"
