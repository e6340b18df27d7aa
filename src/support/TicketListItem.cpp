#include "TicketListItem.h"

#include "ContactSupportSceneManager.h"

namespace tvx {

TicketListItem::TicketListItem(QObject *parent) : Controller(parent) {}

void TicketListItem::SetData(const QJsonObject &aTicketData, ContactSupportSceneManager *contactSupportSceneManager)
{
    ticketData = aTicketData;
    m_manager = contactSupportSceneManager;
    txtSubject.setText(ticketData.value(QStringLiteral("subject")).toString());
}

void TicketListItem::ShowDetails()
{
    if (m_manager)
        m_manager->ShowTicketDetail(ticketData);
}

} // namespace tvx
