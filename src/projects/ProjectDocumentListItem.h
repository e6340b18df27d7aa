#pragma once

#include "Controller.h"
#include "Records.h"
#include "UiHandles.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class ProjectView;

// One saved document or case study in the project view (layout:
// ProjectItemRow). A tap opens the saved PDF; a row whose file is gone says so.
class ProjectDocumentListItem : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool fileMissing READ fileMissing NOTIFY dataChanged)
    Q_PROPERTY(QString missingText READ missingText NOTIFY dataChanged)
    Q_PROPERTY(QString removeCaption READ removeCaption NOTIFY dataChanged)

public:
    explicit ProjectDocumentListItem(QObject *parent = nullptr);

    Label txtTitle{this, "txtTitle"};
    Label txtDescription{this, "txtDescription"};
    ProjectItem Data;
    QPointer<ProjectView> mParent;
    // Position of Data in the project's Items: the row names that very record.
    int ItemIndex = -1;

    void SetData(const ProjectItem &item, int aItemIndex, ProjectView *aParent);
    Q_INVOKABLE void OpenItem();
    Q_INVOKABLE void RemoveItem();

    bool fileMissing() const { return m_fileMissing; }
    QString missingText() const { return m_missingText; }
    QString removeCaption() const { return m_removeCaption; }

signals:
    void dataChanged();

private:
    bool m_fileMissing = false;
    QString m_missingText;
    QString m_removeCaption;
};

} // namespace tvx
