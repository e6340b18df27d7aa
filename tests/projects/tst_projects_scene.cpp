#include "DataFolder.h"
#include "DialogPanel.h"
#include "JsonHelper.h"
#include "Log.h"
#include "ProjectListItem.h"
#include "ProjectsFile.h"
#include "ProjectsScene.h"
#include "ProjectsTestSupport.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QDir>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

// The controller of a screen with the overlay: what the product page and the
// case-study search do when their screen opens.
class OverlayFixtureScene : public ProjectsScene
{
    Q_OBJECT
public:
    using ProjectsScene::ProjectsScene;
    void start() override
    {
        Init();
        LoadProjects();
    }
};

namespace {

const QByteArray kDefaultFile = R"({"array":[{"Name":"My Documents","Description":"","ImageURL":"","Items":[]}]})";

// The long-lived object (which makes the default project), then the overlay screen.
OverlayFixtureScene *openOverlayScreen(ScreenEnv &env)
{
    if (!env.openScreen("FixtureLongLived") || !env.openScreen("OverlayFixture"))
        return nullptr;
    return openController<OverlayFixtureScene>();
}

QList<ProjectListItem *> tiles(ProjectsScene *scene)
{
    QList<ProjectListItem *> out;
    for (QQuickItem *placed : scene->ProjectsDataContainer.placedItems())
        out.append(componentOf<ProjectListItem>(placed));
    return out;
}

QStringList tileTitles(ProjectsScene *scene)
{
    QStringList out;
    for (ProjectListItem *t : tiles(scene))
        out.append(t->txtTitle.text());
    return out;
}

void tapTile(ProjectsScene *scene, int index) { tap(scene->ProjectsDataContainer.placedItems().at(index)); }

QList<Project> stored(const TempEnv &env)
{
    bool ok = false;
    const QList<Project> list = JsonHelper::FromJson<Project>(QString::fromUtf8(fileBytes(projectsFile(env.dataDir()))), &ok);
    return ok ? list : QList<Project>{};
}

PAVO caseStudy(const QString &volume, const QString &number, const QString &title)
{
    PAVO p;
    p.volumenum = volume;
    p.pavonum = number;
    p.title = title;
    return p;
}

} // namespace

class TestProjectsScene : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qmlRegisterType<OverlayFixtureScene>("TervoxaProjectsFixtures", 1, 0, "OverlayFixtureScene");
    }

    void firstStartListsTheDefaultProject()
    {
        ScreenEnv env;
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        QVERIFY2(Controller::bindingErrors().isEmpty(), qPrintable(Controller::bindingErrors().join('\n')));
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), kDefaultFile);
        QCOMPARE(tileTitles(scene), QStringList{"My Documents"});
        // In the overlay no project can be deleted.
        QVERIFY(!tiles(scene).first()->btnDeleteProject.isInteractable());
        QVERIFY(!scene->ProjectSelectionPanel.isActive());
        QVERIFY(!scene->CreateProjectPanel.isActive());
        QVERIFY(!scene->LoadingScreen.isActive());
    }

    // A name is kept without its outer spaces. An empty one, or one another
    // project has in any letter case, makes nothing, writes nothing and is
    // refused under the field, with no second dialog.
    void createProject_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("refusal");
        const QStringList unchanged{"My Documents"};
        QTest::newRow("new name") << "Bridge deck" << QStringList{"My Documents", "Bridge deck"} << "";
        QTest::newRow("outer spaces dropped") << "  Bridge deck " << QStringList{"My Documents", "Bridge deck"} << "";
        QTest::newRow("taken") << "My Documents" << unchanged << "Такое название уже есть.";
        QTest::newRow("taken in other letters and spaces") << " my DOCUMENTS " << unchanged << "Такое название уже есть.";
        QTest::newRow("spaces only") << "   " << unchanged << "Введите название проекта.";
        QTest::newRow("empty") << "" << unchanged << "Введите название проекта.";
    }
    void createProject()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, titles);
        QFETCH(QString, refusal);
        ScreenEnv env;
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        useLanguage(env.dataDir(), "ru",
                    {{"lblProjectNameNeeded", "Введите название проекта."}, {"lblProjectNameTaken", "Такое название уже есть."}});
        scene->ShowCreateProjectpanel();
        QVERIFY(scene->CreateProjectPanel.isActive());
        scene->ifProjectName.setText(name);
        tap(Screens::instance().findObject("btnCreateProject"));

        QCOMPARE(tileTitles(scene), titles);
        QCOMPARE(stored(env).size(), titles.size());
        QCOMPARE(stored(env).last().Name, titles.last());
        DialogPanel *dialog = scene->dialogPanel();
        QVERIFY(dialog);
        QVERIFY(dialog->anim.state() != QString("PanelIn"));
        auto *under = qobject_cast<QQuickItem *>(Screens::instance().findObject("txtProjectNameError"));
        QVERIFY(under);
        if (!refusal.isEmpty()) {
            QCOMPARE(fileBytes(projectsFile(env.dataDir())), kDefaultFile);
            QVERIFY(scene->CreateProjectPanel.isActive());
            QCOMPARE(scene->txtProjectNameError.text(), refusal);
            QVERIFY(under->isVisible());
            QCOMPARE(scene->ifProjectName.text(), name); // left to be corrected
        } else {
            QVERIFY(!scene->CreateProjectPanel.isActive());
            QCOMPARE(scene->ifProjectName.text(), QString());
            QCOMPARE(scene->txtProjectNameError.text(), QString());
            QVERIFY(stored(env).last().Items.isEmpty());
            QCOMPARE(stored(env).last().Description, QString());
        }
    }

    // The pending item becomes one more item of the project tapped, named
    // from the link or the case-study record; the same item twice is kept twice.
    void addPendingItems()
    {
        ScreenEnv env;
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        useLanguage(env.dataDir(), "e", {{"lblVolume", "Volumen"}});
        scene->ifProjectName.setText("Tank farm");
        scene->CreateProject();

        const SavedDocument sheet("1001", "Product Flyer", env.dataDir() + "/1001/1/PF/flyer.pdf");
        SavedCaseStudy study;
        study.record = caseStudy("12", "345", "Pump <b>housing</b> rebuilt");
        study.path = env.dataDir() + "/PAVO/12-345.pdf";
        for (int i = 0; i < 2; ++i) {
            scene->ShowProjectSelectionScreen(&sheet);
            QVERIFY(scene->ProjectSelectionPanel.isActive());
            tapTile(scene, 1);
            QVERIFY(!scene->ProjectSelectionPanel.isActive());
        }
        scene->ShowProjectSelectionScreen(&study);
        tapTile(scene, 1);

        const QList<ProjectItem> items = stored(env).at(1).Items;
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].Name, QString("1001 Product Flyer"));
        QCOMPARE(items[0].URL, sheet.path);
        QCOMPARE(items[0].Type, 0);
        QCOMPARE(items[1].Name, items[0].Name);
        QCOMPARE(items[1].URL, items[0].URL);
        QCOMPARE(items[2].Name, QString("Volumen - 12, No - 345, Pump <b>housing</b> rebuilt"));
        QCOMPARE(items[2].URL, study.path);
        QCOMPARE(items[2].Type, 1);
        for (const ProjectItem &item : items)
            QCOMPARE(item.Language, QString());
        QVERIFY(stored(env).at(0).Items.isEmpty());
        QVERIFY(!scene->DocumentToSave && !scene->PAVOToSave);
    }

    // Open for a document, close, open for a case study: the case study is added.
    void laterRequestReplacesTheEarlierOne()
    {
        ScreenEnv env;
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        const SavedDocument sheet("1001", "Product Flyer", "/d/flyer.pdf");
        SavedCaseStudy study;
        study.record = caseStudy("3", "7", "Roof");
        study.path = "/d/3-7.pdf";
        scene->ShowProjectSelectionScreen(&sheet);
        tap(Screens::instance().findObject("btnCloseProjectSelection"));
        QVERIFY(!scene->ProjectSelectionPanel.isActive());
        scene->ShowProjectSelectionScreen(&study);
        tapTile(scene, 0);
        const QList<ProjectItem> items = stored(env).at(0).Items;
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].Type, 1);
        QCOMPARE(items[0].Name, QString("Volume - 3, No - 7, Roof"));
    }

    // "New project" in the overlay takes the overlay's place, with the name
    // field ready for the first key; once made, the overlay comes back with
    // the new project marked, and it takes the item. A cancelled name panel
    // gives the overlay back unmarked, its item still pending.
    void projectCreatedInTheOverlayTakesTheItem()
    {
        ScreenEnv env;
        env.runtime().window().show();
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        const auto chosen = [scene] {
            QList<bool> out;
            for (ProjectListItem *t : tiles(scene))
                out.append(t->chosen());
            return out;
        };
        auto *field = qobject_cast<QQuickItem *>(Screens::instance().findObject("ifProjectName"));
        QVERIFY(field);
        const SavedDocument sheet("2002", "Chemical Resistance Chart", "/d/cr.pdf");
        scene->ShowProjectSelectionScreen(&sheet);

        tap(Screens::instance().findObject("btnNewProjectInOverlay"));
        QVERIFY(scene->CreateProjectPanel.isActive());
        QVERIFY(!scene->ProjectSelectionPanel.isActive());
        QVERIFY(field->hasActiveFocus());
        tap(Screens::instance().findObject("btnCancelProject"));
        QVERIFY(!scene->CreateProjectPanel.isActive());
        QVERIFY(scene->ProjectSelectionPanel.isActive());
        QCOMPARE(chosen(), (QList<bool>{false}));

        tap(Screens::instance().findObject("btnNewProjectInOverlay"));
        scene->ifProjectName.setText("Harbour");
        tap(Screens::instance().findObject("btnCreateProject"));
        QVERIFY(!scene->CreateProjectPanel.isActive());
        QVERIFY(scene->ProjectSelectionPanel.isActive());
        QCOMPARE(tileTitles(scene), (QStringList{"My Documents", "Harbour"}));
        QCOMPARE(chosen(), (QList<bool>{false, true}));
        tapTile(scene, 1);
        QVERIFY(!scene->ProjectSelectionPanel.isActive());
        QCOMPARE(stored(env).at(1).Items.size(), 1);
        QCOMPARE(stored(env).at(1).Items[0].URL, QString("/d/cr.pdf"));

        // The next request starts with no project marked.
        scene->ShowProjectSelectionScreen(&sheet);
        QCOMPARE(chosen(), (QList<bool>{false, false}));
    }

    void nothingPendingAddsNothingAndClosesTheOverlay()
    {
        ScreenEnv env;
        QVERIFY(env.openScreen("FixtureLongLived"));
        // The same list written pretty: a write shows as the compact form.
        const QByteArray compact = R"({"array":[{"Name":"My Documents","Description":"","ImageURL":"","Items":[]},{"Name":"B","Description":"","ImageURL":"","Items":[]}]})";
        writeFile(projectsFile(env.dataDir()), QJsonDocument::fromJson(compact).toJson(QJsonDocument::Indented));
        QVERIFY(env.openScreen("OverlayFixture"));
        OverlayFixtureScene *scene = openController<OverlayFixtureScene>();
        QVERIFY(scene);
        const SavedDocument sheet("1", "x", "/d/x.pdf");
        scene->ShowProjectSelectionScreen(&sheet);
        tap(Screens::instance().findObject("btnCloseProjectSelection"));
        scene->ProjectSelectionPanel.setActive(true); // the overlay again, the item no longer pending
        scene->DocumentToSave.reset();
        tapTile(scene, 1);
        QVERIFY(!scene->ProjectSelectionPanel.isActive());
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), compact);
    }

    // Items added through the overlay are there after the app starts again.
    void itemsSurviveARestart()
    {
        QByteArray saved;
        {
            ScreenEnv env;
            OverlayFixtureScene *scene = openOverlayScreen(env);
            QVERIFY(scene);
            const SavedDocument sheet("1001", "Product Flyer", "/d/flyer.pdf");
            scene->ShowProjectSelectionScreen(&sheet);
            tapTile(scene, 0);
            saved = fileBytes(projectsFile(env.dataDir()));
        }
        ScreenEnv env;
        writeFile(projectsFile(env.dataDir()), saved);
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), saved);
        QCOMPARE(scene->Projects.size(), 1);
        QCOMPARE(scene->Projects[0].Items.size(), 1);
        QCOMPARE(scene->Projects[0].Items[0].Name, QString("1001 Product Flyer"));
        QCOMPARE(scene->Projects[0].Items[0].Language, QString());
    }

    // A write that fails leaves the file byte for byte, shows the list the
    // file holds, and says so in the user's language.
    void failedWriteKeepsTheFile()
    {
        ScreenEnv env;
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        useLanguage(env.dataDir(), "p", {{"lblProjectsSaveFailed", "Não foi possível guardar os projetos."}});
        const QByteArray before = fileBytes(projectsFile(env.dataDir()));
        {
            ReadOnlyFolder readOnly(env.dataDir() + "/Projects");
            if (!readOnly.effective())
                QSKIP("This file system lets the test write into a read-only folder");
            scene->ifProjectName.setText("Never saved");
            scene->CreateProject();
        }
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), before);
        QCOMPARE(tileTitles(scene), QStringList{"My Documents"});
        QCOMPARE(scene->Projects.size(), 1);
        QCOMPARE(scene->dialogPanel()->txtWarning.text(), QString("Não foi possível guardar os projetos."));
        QCOMPARE(scene->dialogPanel()->anim.state(), QString("PanelIn"));
        QVERIFY(QDir(env.dataDir() + "/Projects").entryList(QDir::Files) == QStringList{"projects.txt"});
        // Once the folder is writable again the same request works.
        scene->ifProjectName.setText("Saved now");
        scene->CreateProject();
        QCOMPARE(tileTitles(scene), (QStringList{"My Documents", "Saved now"}));
    }

    // An unreadable file: kept aside, the user told once, an empty list that works.
    void unreadableFileIsKeptAsideAndToldOnce()
    {
        ScreenEnv env;
        QVERIFY(env.openScreen("FixtureLongLived"));
        const QByteArray broken = R"({"array":[{"Name":"Site A","Items":[{"Name":)";
        writeFile(projectsFile(env.dataDir()), broken);
        useLanguage(env.dataDir(), "uk", {{"lblProjectsFileUnreadable", "Your projects file could not be read."}});
        QVERIFY(env.openScreen("OverlayFixture"));
        OverlayFixtureScene *scene = openController<OverlayFixtureScene>();
        QVERIFY(scene);
        QVERIFY(tileTitles(scene).isEmpty());
        QCOMPARE(scene->dialogPanel()->txtWarning.text(), QString("Your projects file could not be read."));
        const QStringList copies =
            QDir(env.dataDir() + "/Projects").entryList({"projects.txt.unreadable-*"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(fileBytes(env.dataDir() + "/Projects/" + copies.first()), broken);

        // Opening the screen again tells nothing new.
        QVERIFY(env.openScreen("FixtureLongLived"));
        QVERIFY(env.openScreen("OverlayFixture"));
        scene = openController<OverlayFixtureScene>();
        QVERIFY(scene->dialogPanel()->anim.state() != QString("PanelIn"));

        scene->ifProjectName.setText("Fresh start");
        scene->CreateProject();
        QCOMPARE(tileTitles(scene), QStringList{"Fresh start"});
        QCOMPARE(stored(env).size(), 1);
        QCOMPARE(fileBytes(env.dataDir() + "/Projects/" + copies.first()), broken);
    }

    // A file that reads but holds what writing its projects back would drop
    // is kept aside, whole and once, before the first write replaces it; a
    // file that holds only projects is replaced without a copy.
    void oddFileIsKeptBeforeItIsRewritten_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("another object") << QByteArray("{\"a\":1}") << true;
        QTest::newRow("array of the wrong type") << QByteArray("{\"array\":\"x\"}") << true;
        QTest::newRow("name of the wrong type") << QByteArray("{\"array\":[{\"Name\":5,\"Items\":[]}]}") << true;
        QTest::newRow("items of the wrong type") << QByteArray("{\"array\":[{\"Name\":\"A\",\"Items\":{\"URL\":\"/d/a.pdf\"}}]}") << true;
        QTest::newRow("item type as text") << QByteArray("{\"array\":[{\"Name\":\"A\",\"Description\":\"\",\"ImageURL\":\"\",\"Items\":[{\"Name\":\"s\",\"Language\":\"\",\"URL\":\"/d/s.pdf\",\"Type\":\"1\"}]}]}") << true;
        QTest::newRow("member the app does not know") << QByteArray("{\"array\":[],\"owner\":\"Ann\"}") << true;
        QTest::newRow("written by the app") << kDefaultFile << false;
        QTest::newRow("same projects, other spacing and order")
            << QByteArray("\xEF\xBB\xBF{ \"array\" : [ { \"Items\" : [ ], \"ImageURL\" : \"\", \"Description\" : \"\", \"Name\" : \"My Documents\" } ] }\n")
            << false;
    }
    void oddFileIsKeptBeforeItIsRewritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, kept);
        TempEnv env;
        writeFile(projectsFile(env.dataDir()), bytes);
        bool ok = false;
        QList<Project> projects = ProjectsFile::read(&ok);
        QVERIFY(ok);
        Project added;
        added.Name = "Site B";
        projects.append(added);
        for (int save = 0; save < 2; ++save)
            QVERIFY(ProjectsFile::write(projects));
        const QStringList copies = QDir(env.dataDir() + "/Projects").entryList({"projects.txt.unreadable-*"}, QDir::Files);
        QCOMPARE(copies.size(), kept ? 1 : 0);
        if (kept)
            QCOMPARE(fileBytes(env.dataDir() + "/Projects/" + copies.first()), bytes);
        QCOMPARE(stored(env).last().Name, QString("Site B"));
    }

    // With no room for a copy of an unreadable file, the file is not replaced
    // either; once there is room, the copy holds the file's own bytes.
    void unreadableFileOnAFullDiskStays()
    {
        TempEnv env;
        const QByteArray broken = "{\"array\":[{\"Name\":\"Site A\",\"Items\":[";
        writeFile(projectsFile(env.dataDir()), broken);
        DataFolder::setWriteFault(DataFolder::WriteFault{1, false, ENOSPC});
        bool ok = true;
        bool keptAsideNow = true;
        QVERIFY(ProjectsFile::read(&ok, &keptAsideNow).isEmpty());
        QVERIFY(!ok);
        QVERIFY(!keptAsideNow);
        QVERIFY(!ProjectsFile::write({Project{"Fresh start", {}, {}, {}}}));
        DataFolder::setWriteFault(std::nullopt);
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), broken);
        QCOMPARE(QDir(env.dataDir() + "/Projects").entryList(QDir::Files), QStringList{"projects.txt"});

        QVERIFY(ProjectsFile::write({Project{"Fresh start", {}, {}, {}}}));
        const QStringList copies = QDir(env.dataDir() + "/Projects").entryList({"projects.txt.unreadable-*"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(fileBytes(env.dataDir() + "/Projects/" + copies.first()), broken);
        QCOMPARE(stored(env).first().Name, QString("Fresh start"));
    }

    // A file above the size limit is neither read nor replaced, and the user
    // is told once; a list that would make one is not written.
    void fileAboveTheLimitIsLeftAlone()
    {
        ScreenEnv env;
        QVERIFY(env.openScreen("FixtureLongLived"));
        Settings::instance().set("MaxProjectsFileBytes", "4000");
        QByteArray big = "{\"array\":[";
        for (int i = 0; big.size() < 4100; ++i)
            big += QByteArray(i ? "," : "") + "{\"Name\":\"Site " + QByteArray::number(i) + "\",\"Description\":\"\",\"ImageURL\":\"\",\"Items\":[]}";
        big += "]}";
        writeFile(projectsFile(env.dataDir()), big);
        bool ok = true;
        QVERIFY(ProjectsFile::read(&ok).isEmpty());
        QVERIFY(!ok);
        QVERIFY(!ProjectsFile::write({Project{}}));
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), big);
        QCOMPARE(QDir(env.dataDir() + "/Projects").entryList(QDir::Files), QStringList{"projects.txt"});
        QVERIFY(Log::containsPart(QString("Projects file of %1 bytes is above the limit of 4000, left unchanged: ").arg(big.size())
                                  + projectsFile(env.dataDir())));

        // The screen shows an empty list and the notice, once.
        QVERIFY(env.openScreen("OverlayFixture"));
        OverlayFixtureScene *scene = openController<OverlayFixtureScene>();
        QVERIFY(scene);
        QVERIFY(tileTitles(scene).isEmpty());
        QCOMPARE(scene->dialogPanel()->txtWarning.text(), QString("Your projects file is too large to open. It is left unchanged."));

        // Below the limit it is read; a list that would go above it is refused.
        Settings::instance().set("MaxProjectsFileBytes", "1000000");
        QVERIFY(ProjectsFile::read(&ok).size() > 10);
        QVERIFY(ok);
        Settings::instance().set("MaxProjectsFileBytes", "100");
        QVERIFY(!ProjectsFile::write({Project{QString(200, 'x'), {}, {}, {}}}));
        QCOMPARE(fileBytes(projectsFile(env.dataDir())), big);
    }

    // The dialog's buttons are in the current language, also after a change
    // of language while the dialog was hidden.
    void dialogButtonsFollowTheLanguage()
    {
        ScreenEnv env;
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        const auto caption = [](const char *button) {
            return Screens::instance().findObject(button)->property("text").toString();
        };
        useLanguage(env.dataDir(), "ru", {{"lblOk", "ОК"}, {"lblYes", "Да"}, {"lblCancel", "Отмена"}});
        scene->dialogPanel()->ShowWarning("?");
        QCOMPARE(caption("btnConfirm"), QString("Да"));
        QCOMPARE(caption("btnCancel"), QString("Отмена"));
        scene->dialogPanel()->Cancel();
        useLanguage(env.dataDir(), "e", {{"lblOk", "Aceptar"}, {"lblYes", "Sí"}, {"lblCancel", "Cancelar"}});
        scene->ShowNotice("lblProjectsSaveFailed", "Your projects could not be saved. Nothing was changed.");
        QCOMPARE(caption("btnAccept"), QString("Aceptar"));
    }

    // What the store reads back after a write is what parsing the file gives,
    // whatever the texts hold; a file changed since is read as it now is.
    void readBackIsWhatTheFileHolds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Bridge deck";
        QTest::newRow("escapes") << QString("quote \" back \\ tab \t line \n bell \x07");
        QTest::newRow("NUL") << QString("a") + QChar(0) + QString("b");
        QTest::newRow("lone surrogate") << QString("x") + QChar(0xD800) + QString("y");
        QTest::newRow("outside the BMP") << QString::fromUtf8("pump \xF0\x9F\x94\xA7 site");
    }
    void readBackIsWhatTheFileHolds()
    {
        QFETCH(QString, text);
        TempEnv env;
        Project p;
        p.Name = text;
        p.Items = {ProjectItem{text, QString(), "/d/" + text, 1}};
        QVERIFY(ProjectsFile::write({p}));
        bool ok = false;
        const QList<Project> back = ProjectsFile::read(&ok);
        QVERIFY(ok);
        const QList<Project> parsed = JsonHelper::FromJson<Project>(QString::fromUtf8(fileBytes(projectsFile(env.dataDir()))));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].Name, parsed[0].Name);
        QCOMPARE(back[0].Items[0].Name, parsed[0].Items[0].Name);
        QCOMPARE(back[0].Items[0].URL, parsed[0].Items[0].URL);
        QCOMPARE(back[0].Items[0].Type, 1);

        writeFile(projectsFile(env.dataDir()), R"({"array":[{"Name":"Changed outside"}]})");
        QCOMPARE(ProjectsFile::read().first().Name, QString("Changed outside"));
    }

    void loadingScreenShowsAndHides()
    {
        ScreenEnv env;
        OverlayFixtureScene *scene = openOverlayScreen(env);
        QVERIFY(scene);
        scene->ShowLoadingScreen();
        QVERIFY(scene->LoadingScreen.isActive());
        scene->HideLoadingScreen();
        QVERIFY(!scene->LoadingScreen.isActive());
    }
};

QTEST_MAIN(TestProjectsScene)
#include "tst_projects_scene.moc"
