#include "ProjectListItem.h"

#include "ProjectsManagement.h"
#include "ProjectsScene.h"
#include "TextLookup.h"

namespace tvx {

ProjectListItem::ProjectListItem(QObject *parent) : Controller(parent) {}

void ProjectListItem::SetData(const Project &p, int ItemNumber, ProjectsScene *aCurrentSceneManager)
{
    // The first project of the projects screen, and every project of the
    // overlay, cannot be deleted.
    if (ItemNumber == 0)
        btnDeleteProject.setInteractable(false);
    ProjectData = p;
    txtTitle.setText(p.Name);
    CurrentSceneManager = aCurrentSceneManager;
    m_countText = textOr(QStringLiteral("lblSavedItems"), QStringLiteral("Saved items")) + QStringLiteral(": ")
                  + QString::number(p.Items.size());
    m_deleteCaption = textOr(QStringLiteral("lblDelete"), QStringLiteral("Delete"));
    emit dataChanged();
}

void ProjectListItem::ShowProject()
{
    if (!CurrentSceneManager)
        return;
    if (auto *projectsScreen = qobject_cast<ProjectsManagement *>(CurrentSceneManager))
        projectsScreen->ShowProject(ProjectIndex);
    else
        CurrentSceneManager->AddDocumentToProject(ProjectIndex);
}

// Only the projects screen deletes projects; elsewhere the button is disabled.
void ProjectListItem::DeleteProject()
{
    if (auto *projectsScreen = qobject_cast<ProjectsManagement *>(CurrentSceneManager))
        projectsScreen->DeleteProject(ProjectIndex);
}

} // namespace tvx
