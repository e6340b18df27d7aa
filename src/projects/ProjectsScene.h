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
    // Whether the name panel renames a project rather than making one.
    Q_PROPERTY(bool renaming READ renaming NOTIFY namePanelChanged)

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
    // Why the name typed was refused, under the name field.
    Label txtProjectNameError{this, "txtProjectNameError"};
    std::optional<PendingDocument> DocumentToSave;
    std::optional<PendingCaseStudy> PAVOToSave;

    Q_INVOKABLE void LoadProjects();
    void CreateList(const QList<Project> &aProjects);
    // Saves the name panel: a new project, or the new name of the project
    // being renamed. An empty name or one another project has (letter case
    // and outer spaces aside) is refused under the field.
    Q_INVOKABLE void CreateProject();
    // Opens the name panel on the name of the project at `aProjectIndex`.
    Q_INVOKABLE void ShowRenameProjectpanel(int aProjectIndex);
    bool renaming() const { return m_projectToRename.has_value(); }
    // The language-file key of why `name` cannot name a project (the one at
    // `except` aside), empty when it can.
    static QString NameRefusal(const QList<Project> &projects, const QString &name, std::optional<int> except);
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
    // Opens the name panel for a new project; opened from the overlay, it
    // takes the overlay's place and gives it back when it closes.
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

signals:
    void namePanelChanged();

protected:
    // Called once the project at `aProjectIndex` has its new name in the file.
    virtual void ProjectRenamed(int aProjectIndex) { Q_UNUSED(aProjectIndex); }
    // The numbers given to the list items: positions on the projects screen, 0 elsewhere.
    virtual bool NumbersListItems() const { return false; }

private:
    void bindOptionalFields();
    void openNamePanel(const QString &name);
    void showOverlay();
    // Closes the name panel; the overlay comes back if the panel took its place.
    void closeNamePanel();
    std::optional<int> m_projectToRename;
    bool m_overlayUnderNamePanel = false;
    // The project marked in the overlay: the one just made from it.
    std::optional<int> m_chosenProject;
};

} // namespace tvx
