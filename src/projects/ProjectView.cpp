/*
 * Shows one project as two lists of rows and takes items out of it once the user confirms. SetData
 * stores a copy of the project with its position, and CreateList builds the rows from that copy. A
 * removal runs from RemoveDocument through the dialog to ConfirmItemRemoval, which edits the copy,
 * puts it into the controller's list, has that written and re-read, and then rebuilds the rows.
 */
#include "ProjectView.h"

#include "DialogPanel.h"
#include "ProjectDocumentListItem.h"
#include "ProjectsManagement.h"
#include "TextLookup.h"

namespace tvx {

ProjectView::ProjectView(QObject *parent) : Controller(parent) {}

void ProjectView::start()
{
    if (auto *panel = qobject_cast<QQuickItem *>(parent()))
        bindFields(panel);
}

DialogPanel *ProjectView::m_ConfirmPanel() const { return m_parent ? m_parent->dialogPanel() : nullptr; }

void ProjectView::SetData(const Project &aProjectData, int aProjectIndex, ProjectsManagement *aParent)
{
    ProjectData = aProjectData;
    ProjectIndex = aProjectIndex;
    m_parent = aParent;
    txtTitle.setText(ProjectData.Name);
    txtDescription.setText(ProjectData.Description);
    CreateList();
}

void ProjectView::CreateList()
{
    DocumentsDataContainer.clear();
    PAVOsDataContainer.clear();
    m_documents = m_caseStudies = 0;
    for (int i = 0; i < ProjectData.Items.size(); ++i) {
        const ProjectItem &item = ProjectData.Items.at(i);
        const bool document = item.Type == 0;
        ItemTemplate &rowTemplate = document ? ProjectDocumentTemplate : ProjectPAVOTemplate;
        LayoutParent &container = document ? DocumentsDataContainer : PAVOsDataContainer;
        if (auto *row = rowTemplate.place<ProjectDocumentListItem>(container)) {
            // The row gets its place in Items, not in its container: for types 0, 1, 0 the third
            // item is the second document row but keeps index 2, which ConfirmItemRemoval needs.
            row->SetData(item, i, this);
            ++(document ? m_documents : m_caseStudies);
        }
    }
    emit rowsChanged();
}

void ProjectView::RemoveDocument(ProjectDocumentListItem *item)
{
    DialogPanel *panel = m_ConfirmPanel();
    if (!item || !panel)
        return;
    itemToRemove = item;
    panel->ShowWarning(textOr(QStringLiteral("lblConfirmDeleteElement"), QStringLiteral("Remove this item from the project?"))
                           + QStringLiteral("\n\n") + item->Data.Name,
                       DialogCallback(this, &ProjectView::ConfirmItemRemoval),
                       DialogCallback(this, &ProjectView::CancelRemoval));
}

void ProjectView::ConfirmItemRemoval()
{
    // Taking the row out makes a second confirmation do nothing, and the pointer is null if the
    // row was destroyed while the question was open.
    const QPointer<ProjectDocumentListItem> row = std::exchange(itemToRemove, nullptr);
    if (!row || !m_parent || row->ItemIndex < 0 || row->ItemIndex >= ProjectData.Items.size())
        return;
    const int index = ProjectIndex;
    if (index < 0 || index >= m_parent->Projects.size())
        return;
    ProjectData.Items.removeAt(row->ItemIndex);
    // The controller writes its own list, so the changed copy must be in it before the write.
    m_parent->Projects[index] = ProjectData;
    m_parent->UpdatesProjectsFile();
    // The re-read record of the same project; after a failed write it still
    // holds the item, as the file does.
    if (index < m_parent->Projects.size())
        ProjectData = m_parent->Projects.at(index);
    CreateList();
}

void ProjectView::CancelRemoval() { itemToRemove = nullptr; }

} // namespace tvx
