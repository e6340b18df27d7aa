#pragma once

#include "Controller.h"
#include "Records.h"
#include "UiHandles.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class ProjectsScene;

// One project in a project list (layout: ProjectTile). A tap adds the pending
// item to the project, or on the projects screen opens the project.
class ProjectListItem : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    // Shown beside the name, and the delete control's accessible name.
    Q_PROPERTY(QString countText READ countText NOTIFY dataChanged)
    Q_PROPERTY(QString deleteCaption READ deleteCaption NOTIFY dataChanged)
    // Marked in the overlay: the project just made there.
    Q_PROPERTY(bool chosen READ chosen NOTIFY dataChanged)

public:
    explicit ProjectListItem(QObject *parent = nullptr);

    Label txtTitle{this, "txtTitle"};
    Label txtDescription{this, "txtDescription"};
    Image im_Pic{this, "im_Pic"};
    Project ProjectData;
    QPointer<ProjectsScene> CurrentSceneManager;
    Button btnDeleteProject{this, "btnDeleteProject"};
    // Place of ProjectData in the controller's list when the item was built.
    int ProjectIndex = -1;

    void SetData(const Project &p, int ItemNumber, ProjectsScene *aCurrentSceneManager);
    Q_INVOKABLE void ShowProject();
    Q_INVOKABLE void DeleteProject();

    QString countText() const { return m_countText; }
    QString deleteCaption() const { return m_deleteCaption; }
    bool chosen() const { return m_chosen; }
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        emit dataChanged();
    }

signals:
    void dataChanged();

private:
    QString m_countText;
    QString m_deleteCaption;
    bool m_chosen = false;
};

} // namespace tvx
