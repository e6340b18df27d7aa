#pragma once

#include "Controller.h"
#include "UiHandles.h"

#include <QJsonObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class ContactSupportSceneManager;

// One row of the ticket list; a tap opens the ticket's conversation.
class TicketListItem : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit TicketListItem(QObject *parent = nullptr);

    Label txtSubject{this, "txtSubject"};
    Label txtDescription{this, "txtDescription"};
    QJsonObject ticketData;
    QPointer<ContactSupportSceneManager> m_manager;

    void SetData(const QJsonObject &aTicketData, ContactSupportSceneManager *contactSupportSceneManager);
    Q_INVOKABLE void ShowDetails();
};

} // namespace tvx
