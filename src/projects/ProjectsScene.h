#pragma once

#include "Download.h"
#include "LocalizedScene.h"
#include "ProjectItemSource.h"
#include "Records.h"
#include "UiHandles.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class DialogPanel;

// Base of the controllers that show the project list: the product page and
// the case-study search (in the add-to-project overlay) and the projects
// screen (as its main list). It owns the in-memory list and the projects
// file; every change is written at once and the list is read back from the
// file. The layout pieces are ProjectsOverlay (overlay, create panel, loading
// screen, dialog and the list item template), or the same pieces one by one.
class ProjectsScene : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ProjectsScene is the base of the project screens' controllers")

public:
    explicit ProjectsScene(QObject *parent = nullptr);

    // What a pending item contributes, copied when the overlay is shown.
    struct PendingDocument
    {
        QString ProductID;
        QString DocumentTitle;
        QString SavePath;
    };
    struct PendingCaseStudy
    {
        QString SavePath;
        PAVO m_Data;
    };

    Panel LoadingScreen{this, "LoadingScreen"};
    QList<Project> Projects;
    LayoutParent ProjectsDataContainer{this, "ProjectsDataContainer"};
    ItemTemplate ProjectListItemTemplate{this, "ProjectListItemTemplate"};
    Panel CreateProjectPanel{this, "CreateProjectPanel"};
    // The overlay; a screen without one (the projects screen) leaves it unbound.
    Panel ProjectSelectionPanel{nullptr, "ProjectSelectionPanel"};
    InputField ifProjectName{this, "ifProjectName"};
    std::optional<PendingDocument> DocumentToSave;
    std::optional<PendingCaseStudy> PAVOToSave;

    Q_INVOKABLE void LoadProjects();
    void CreateList(const QList<Project> &aProjects);
    Q_INVOKABLE void CreateProject();
    void ShowWarning();
    // Adds the pending item to the project at `aProjectIndex` of `Projects`:
    // records are values, so a project is named by its place in the list.
    void AddDocumentToProject(int aProjectIndex);
    // Writes `Projects` and reads the file back into it. False when the write
    // failed: the file is as it was, the list is what the file holds, and
    // the user has been told.
    bool UpdatesProjectsFile();
    void ShowProjectSelectionScreen(const DocumentItemSource *aDocumentLink);
    void ShowProjectSelectionScreen(const CaseStudyItemSource *aPavoLink);
    Q_INVOKABLE void CloseProjectSelectionScreen();
    Q_INVOKABLE void ShowCreateProjectpanel();
    Q_INVOKABLE void HideCreateProjectpanel();
    Q_INVOKABLE void ShowLoadingScreen();
    Q_INVOKABLE void HideLoadingScreen();

    // The message panel ("pnDialog") of this controller's screen.
    DialogPanel *dialogPanel() const;
    // Shows the text of `key` in the dialog, `fallback` when the language file lacks it.
    void ShowNotice(const QString &key, const QString &fallback);
    // A file that could not be saved: a full disk or an unwritable folder is
    // named as the cause, any other failure shows the notice `key`.
    void ShowSaveFailure(Download::Outcome outcome, const QString &key, const QString &fallback);

    // The name a pending item gets in its project.
    static QString DocumentItemName(const PendingDocument &document);
    static QString CaseStudyItemName(const QString &volumeWord, const PAVO &caseStudy);

protected:
    // The numbers given to the list items: positions on the projects screen, 0 elsewhere.
    virtual bool NumbersListItems() const { return false; }

private:
    void bindOptionalFields();
};

} // namespace tvx
