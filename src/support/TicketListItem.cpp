/*
 * Keeps a copy of a ticket for its row and passes it to the manager on a tap; once the manager is
 * destroyed, a tap does nothing.
 */
#include "TicketListItem.h"

#include "ContactSupportSceneManager.h"

namespace tvx {

TicketListItem::TicketListItem(QObject *parent) : Controller(parent) {}

void TicketListItem::SetData(const DeskTicket &aTicket, ContactSupportSceneManager *contactSupportSceneManager)
{
    ticketData = aTicket;
    m_manager = contactSupportSceneManager;
    txtSubject.setText(ticketData.subject);
}

void TicketListItem::ShowDetails()
{
    if (m_manager)
        m_manager->ShowTicketDetail(ticketData);
}

} // namespace tvx
