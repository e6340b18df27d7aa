#pragma once

#include "Controller.h"
#include "Records.h"
#include "UiHandles.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class DialogPanel;
class ProjectDocumentListItem;
class ProjectsManagement;

// The project view of the projects screen (layout: ProjectViewPanel): the
// project's saved documents and case studies, each removable after a
// confirmation. After every write it takes its project again from the
// controller's re-read list, so that each removal reaches the file.
class ProjectView : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int documentCount READ documentCount NOTIFY rowsChanged)
    Q_PROPERTY(int caseStudyCount READ caseStudyCount NOTIFY rowsChanged)

public:
    explicit ProjectView(QObject *parent = nullptr);

    Project ProjectData;
    // Position of ProjectData in the controller's Projects.
    int ProjectIndex = -1;
    Label txtTitle{this, "txtTitle"};
    Label txtDescription{this, "txtDescription"};
    LayoutParent DocumentsDataContainer{this, "DocumentsDataContainer"};
    LayoutParent PAVOsDataContainer{this, "PAVOsDataContainer"};
    ItemTemplate ProjectDocumentTemplate{this, "ProjectDocumentTemplate"};
    ItemTemplate ProjectPAVOTemplate{this, "ProjectPAVOTemplate"};
    QPointer<ProjectsManagement> m_parent;
    QPointer<ProjectDocumentListItem> itemToRemove;

    // Binds the fields under the view's own panel, away from the list's items.
    void start() override;

    DialogPanel *m_ConfirmPanel() const;
    void SetData(const Project &aProjectData, int aProjectIndex, ProjectsManagement *aParent);
    void CreateList();
    void RemoveDocument(ProjectDocumentListItem *item);
    void ConfirmItemRemoval();
    void CancelRemoval();

    int documentCount() const { return m_documents; }
    int caseStudyCount() const { return m_caseStudies; }

signals:
    void rowsChanged();

private:
    int m_documents = 0;
    int m_caseStudies = 0;
};

} // namespace tvx
