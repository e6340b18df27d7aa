/*
 * Runs the projects screen on top of the list and file handling it inherits. Opening a project
 * hands a copy and its position to the view's controller, and a rename is passed on to that view
 * after the write. A deletion is split in two: DeleteProject remembers the position and asks, then
 * DeleteConfirmed removes the project and writes the list, or HideDeletePanel drops the request.
 */
#include "ProjectsManagement.h"

#include "DialogPanel.h"
#include "Log.h"
#include "ProjectView.h"
#include "Reachability.h"
#include "Screens.h"
#include "TextLookup.h"

namespace tvx {

ProjectsManagement::ProjectsManagement(QObject *parent) : ProjectsScene(parent) {}

ProjectView *ProjectsManagement::projectView() const { return componentOf<ProjectView>(ProjectViewPanel.object()); }

void ProjectsManagement::start()
{
    Init();
    CreateProjectpanel.bind(CreateProjectPanel.object());
    if (!Reachability::isReachable())
        ShowNotice(QStringLiteral("lblNoInternet"),
                   QStringLiteral("No internet connection. Saved documents are still available in your projects."));
    LoadProjects();
    ApplyLocalization();
    ProjectViewPanel.setActive(false);
    CreateProjectpanel.setActive(false);
}

void ProjectsManagement::ShowProject(int aProjectIndex)
{
    ProjectView *view = projectView();
    if (!view || aProjectIndex < 0 || aProjectIndex >= Projects.size())
        return;
    ProjectViewPanel.setActive(true);
    view->SetData(Projects.at(aProjectIndex), aProjectIndex, this);
    ApplyLocalization(); // the view's labels were hidden at the last relabelling
}

void ProjectsManagement::HideProjectViewPanel() { ProjectViewPanel.setActive(false); }

void ProjectsManagement::RenameShownProject()
{
    // Hiding the panel leaves the view's last ProjectIndex in place, so only an active panel says
    // that a project is shown.
    if (ProjectView *view = projectView(); view && ProjectViewPanel.isActive())
        ShowRenameProjectpanel(view->ProjectIndex);
}

void ProjectsManagement::ProjectRenamed(int aProjectIndex)
{
    ProjectView *view = projectView();
    // The view works on its own copy, so it is given the re-read record; otherwise it would keep
    // the old name and put it back with the next item removal.
    if (view && ProjectViewPanel.isActive() && view->ProjectIndex == aProjectIndex && aProjectIndex < Projects.size())
        view->SetData(Projects.at(aProjectIndex), aProjectIndex, this);
}

void ProjectsManagement::OpenLibrary() { Screens::instance().open(QStringLiteral("LibraryScene")); }

void ProjectsManagement::DeleteProject(int aProjectIndex)
{
    if (aProjectIndex < 0 || aProjectIndex >= Projects.size())
        return;
    projectToDelete = aProjectIndex;
    DialogPanel *panel = m_ConfirmPanel();
    if (!panel)
        return;
    // The question names the project, so that the user sees what goes.
    panel->ShowWarning(textOr(QStringLiteral("lblConfirmDeleteProject"), QStringLiteral("Delete this project and everything in it?"))
                           + QStringLiteral("\n\n") + Projects.at(aProjectIndex).Name,
                       DialogCallback(this, &ProjectsManagement::DeleteConfirmed),
                       DialogCallback(this, &ProjectsManagement::HideDeletePanel));
}

void ProjectsManagement::DeleteConfirmed()
{
    // Cleared as it is read, so a second confirmation finds nothing to delete. The range is
    // checked again because the list can have been re-read since the question.
    const std::optional<int> index = std::exchange(projectToDelete, std::nullopt);
    if (!index || *index < 0 || *index >= Projects.size())
        return;
    Projects.removeAt(*index);
    // With three projects, deleting 1 moves the one at 2 to 1; the rebuild in this call gives the
    // tiles their new positions.
    UpdatesProjectsFile();
}

void ProjectsManagement::HideDeletePanel() { projectToDelete.reset(); }

void ProjectsManagement::UpdateList() { UpdatesProjectsFile(); }

} // namespace tvx
