#include "ProjectListItem.h"

#include "ProjectsManagement.h"
#include "ProjectsScene.h"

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
    const auto text = [this](const char *key, const char *fallback) {
        const QString k = QString::fromLatin1(key);
        const QString t = CurrentSceneManager ? CurrentSceneManager->GetLocalizationForKey(k) : QString();
        return t.isEmpty() ? QString::fromLatin1(fallback) : t;
    };
    m_countText = text("lblSavedItems", "Saved items") + QStringLiteral(": ") + QString::number(p.Items.size());
    m_deleteCaption = text("lblDelete", "Delete");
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
