#include "ContactSupportSceneManager.h"

#include "AppManager.h"
#include "Background.h"
#include "Delegates.h"
#include "DeskAnswers.h"
#include "FrameLoop.h"
#include "Log.h"
#include "SupportTexts.h"
#include "TicketConversationManager.h"
#include "TicketListItem.h"

namespace tvx {

namespace {
QString notRegisteredText()
{
    return supportText("lblNotRegistered", "You are not registered for support yet. Start the app again and register "
                                           "with your name and e-mail address on the first screen.");
}
QString noTicketsText() { return supportText("lblNoTickets", "You have no support tickets yet."); }
} // namespace

ContactSupportSceneManager::ContactSupportSceneManager(QObject *parent) : LocalizedScene(parent) {}

void ContactSupportSceneManager::start()
{
    MyTickets.clear();
    Init();
    m_convManager = ConversationViewTemplate.place<TicketConversationManager>(ConversationHolder);
    if (m_convManager)
        m_convManager->setActive(false);
    CreateTicketScreen.setActive(false);
    LoadingScreen.setActive(false);
    // The heading and the bottom bar speak the user's language whatever the list brings.
    ApplyLocalization();
    ShowMyTickets();
}

QString ContactSupportSceneManager::contactId() const { return m_manager ? m_manager->m_user.m_userZohoID : QString(); }

void ContactSupportSceneManager::replace(QPointer<QObject> &slot, Task task)
{
    delete slot.data();
    slot = new QObject(this);
    startTask(slot, std::move(task));
}

void ContactSupportSceneManager::showMessage(const QString &text)
{
    txtTicketsMessage.setText(text);
    txtTicketsMessage.setActive(!text.isEmpty());
}

void ContactSupportSceneManager::ShowMyTickets() { replace(m_listTask, LoadTickets(QString())); }

Task ContactSupportSceneManager::LoadTickets(QString note)
{
    for (const auto &row : std::as_const(MyTickets))
        if (row)
            destroyPlaced(placedItemOf(row));
    MyTickets.clear();
    if (!m_manager) {
        Log::write(QStringLiteral("TicketsScreen: no AppManager"));
        co_return;
    }
    const QString id = contactId();
    if (id.isEmpty()) {
        m_zoho.GetTicketsByUser(id); // makes no request; only logs that the id is missing
        showMessage(!note.isEmpty() ? note : notRegisteredText());
        co_return;
    }
    showMessage(note);
    pnListLoading.setActive(true);
    auto fetch = inBackground([zoho = m_zoho, id]() mutable { return zoho.GetTicketsByUser(id); });
    const QString answer = co_await fetch;
    pnListLoading.setActive(false);

    const DeskTicketList list = readTicketList(answer);
    if (!list.tickets) {
        // "error", or an answer that is not the list: distinct from a list with no tickets.
        showMessage(list.answered ? noTicketsText()
                                  : supportText("lblTicketsNotFetched",
                                                "Your tickets could not be fetched. Check your internet connection "
                                                "and try again."));
        co_return;
    }
    showMessage(!note.isEmpty() || !list.tickets->isEmpty() ? note : noTicketsText());
    for (const DeskTicket &ticket : std::as_const(*list.tickets)) {
        if (auto *row = TicketResultTemplate.place<TicketListItem>(DataContainer)) {
            row->SetData(ticket, this);
            MyTickets.append(row);
        }
    }
    ApplyLocalization();
}

void ContactSupportSceneManager::ShowCreateTicketScreen()
{
    if (m_convManager)
        m_convManager->setActive(false);
    CreateTicketScreen.setActive(true);
    ApplyLocalization(); // the panel's labels were hidden until now
}

void ContactSupportSceneManager::CancelTicketCreation() { CreateTicketScreen.setActive(false); }

void ContactSupportSceneManager::PrepareTicket()
{
    const QString subject = txtTicketSubject.text();
    const QString body = txtTicketBody.text();
    QString refused;
    if (subject.size() <= 2) {
        Log::write(QStringLiteral("txtTicketSubject is Needed"));
        refused = supportText("lblSubjectTooShort", "The subject needs at least 3 characters: your ticket was not sent.");
    } else if (body.size() <= 2) {
        Log::write(QStringLiteral("txtTicketBody is Needed"));
        refused = supportText("lblBodyTooShort", "The message needs at least 3 characters: your ticket was not sent.");
    } else if (contactId().isEmpty()) {
        // A ticket without a contact would reach nobody's list.
        Log::write(QStringLiteral("Ticket not raised: no help-desk contact id"));
        refused = notRegisteredText();
    }
    CreateTicketScreen.setActive(false);
    if (!refused.isEmpty()) {
        replace(m_listTask, LoadTickets(refused));
        return;
    }
    // Not bound to a slot: a second ticket raised meanwhile does not cancel this one.
    auto *run = new QObject(this);
    startTask(run, RaiseTicket(run, subject, body, contactId()));
}

Task ContactSupportSceneManager::RaiseTicket(QObject *run, QString subject, QString body, QString id)
{
    pnListLoading.setActive(true);
    auto send = inBackground([zoho = m_zoho, subject, body, id]() mutable {
        bool sent = false;
        zoho.CreateTicket(subject, body, id, &sent);
        return sent;
    });
    const bool raised = co_await send;
    replace(m_listTask,
            LoadTickets(raised ? supportText("lblTicketRaised", "Your ticket was sent. Our engineers will answer it here.")
                               : supportText("lblTicketNotRaised", "Your ticket could not be sent. Check your "
                                                                   "internet connection and try again.")));
    run->deleteLater();
}

void ContactSupportSceneManager::ShowTicketDetail(const DeskTicket &ticket)
{
    LoadingScreen.setActive(true);
    replace(m_openTask, OpenTicket(ticket));
}

Task ContactSupportSceneManager::OpenTicket(DeskTicket ticket)
{
    // The loading panel is drawn before the exchanges begin.
    co_await seconds(0.1);
    const QString id = ticket.id;
    auto fetchDetails = inBackground([zoho = m_zoho, id]() mutable { return zoho.GetTicketDetails(id); });
    const QString details = co_await fetchDetails;
    Log::write(QStringLiteral("Ticket ") + id + QStringLiteral(" details: ")
               + (details == kFailureMarker ? details : QStringLiteral("%1 characters").arg(details.size())));
    auto fetchConversations = inBackground([zoho = m_zoho, id]() mutable { return zoho.GetTicketConversations(id); });
    const QString conversations = co_await fetchConversations;
    if (m_convManager && m_manager) {
        m_convManager->setActive(true);
        m_convManager->txtTicketTitle.setText(ticket.subject);
        co_await m_convManager->SetData(m_manager->m_user, details, conversations);
    }
    LoadingScreen.setActive(false);
    ApplyLocalization();
}

void ContactSupportSceneManager::CloseConversation()
{
    delete m_openTask.data();
    LoadingScreen.setActive(false);
    if (m_convManager)
        m_convManager->setActive(false);
}

} // namespace tvx
