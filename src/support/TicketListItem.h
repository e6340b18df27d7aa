#pragma once

#include "Controller.h"
#include "DeskAnswers.h"
#include "UiHandles.h"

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
    DeskTicket ticketData;
    QPointer<ContactSupportSceneManager> m_manager;

    void SetData(const DeskTicket &aTicket, ContactSupportSceneManager *contactSupportSceneManager);
    Q_INVOKABLE void ShowDetails();
};

} // namespace tvx
