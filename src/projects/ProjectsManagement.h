#pragma once

#include "ProjectsScene.h"
#include "UiHandles.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvx {

class ProjectView;

// The projects screen "ProjectsManagement": every project, one project's
// saved documents and case studies, and their removal after a confirmation.
// Everything here is local, so it works offline.
class ProjectsManagement : public tvx::ProjectsScene
{
    Q_OBJECT
    // The screen's file is "ProjectsManagement.qml": the QML type needs another name.
    QML_NAMED_ELEMENT(ProjectsManagementController)

public:
    explicit ProjectsManagement(QObject *parent = nullptr);

    LayoutParent DataContainer{this, "DataContainer"};
    Panel ProjectViewPanel{this, "ProjectViewPanel"};
    // The create panel of this screen: the same object as CreateProjectPanel.
    Panel CreateProjectpanel{nullptr, "CreateProjectPanel"};
    // Position in Projects of the project awaiting confirmation of its deletion.
    std::optional<int> projectToDelete;

    void start() override;

    // The controller of the project view panel.
    ProjectView *projectView() const;
    DialogPanel *m_ConfirmPanel() const { return dialogPanel(); }

    void ShowProject(int aProjectIndex);
    Q_INVOKABLE void HideProjectViewPanel();
    // Renames the project the view shows.
    Q_INVOKABLE void RenameShownProject();
    void DeleteProject(int aProjectIndex);
    void DeleteConfirmed();
    void HideDeletePanel();
    Q_INVOKABLE void UpdateList();
    // The library: every saved document, whether a project holds it or not.
    Q_INVOKABLE void OpenLibrary();

    // Relabels the screen, for panels shown after it opened.
    void Relabel() { ApplyLocalization(); }

protected:
    bool NumbersListItems() const override { return true; }
    void ProjectRenamed(int aProjectIndex) override;
};

} // namespace tvx
