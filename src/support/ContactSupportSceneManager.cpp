#include "ContactSupportSceneManager.h"

#include "AppManager.h"
#include "Background.h"
#include "Delegates.h"
#include "DeskAnswers.h"
#include "FrameLoop.h"
#include "Log.h"
#include "TextLookup.h"
#include "TicketConversationManager.h"
#include "TicketListItem.h"

namespace tvx {

namespace {
QString notRegisteredText()
{
    return textOr(QStringLiteral("lblNotRegistered"), QStringLiteral("Register for support below to raise tickets and read our engineers' answers."));
}
QString noTicketsText() { return textOr(QStringLiteral("lblNoTickets"), QStringLiteral("You have no support tickets yet.")); }

// The ticket list last shown, kept for the rest of the session: the support
// screen goes with every screen change, the long-lived object does not. It is
// the list of one contact; another contact's list is never shown from it.
class KeptTickets : public QObject
{
public:
    using QObject::QObject;
    QString contactId;
    QList<DeskTicket> tickets;
    // A ticket typed and not sent yet: back in its sheet when the screen opens again.
    QString draftSubject;
    QString draftBody;

    static KeptTickets *of(AppManager *app)
    {
        if (!app)
            return nullptr;
        static const QString name = QStringLiteral("tvxKeptTickets");
        if (auto *kept = dynamic_cast<KeptTickets *>(app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)))
            return kept;
        auto *kept = new KeptTickets(app);
        kept->setObjectName(name);
        return kept;
    }
};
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
    pnRegistration.setActive(false);
    m_registration.onRegistered = [this](const User &) {
        showRegistration(false);
        ShowMyTickets();
    };
    // What was listed before stays in sight while the list is asked for again,
    // and when it cannot be.
    if (const KeptTickets *kept = KeptTickets::of(m_manager); kept && !contactId().isEmpty() && kept->contactId == contactId())
        for (const DeskTicket &ticket : kept->tickets)
            addTicketRow(ticket, false);
    if (const KeptTickets *kept = KeptTickets::of(m_manager)) {
        const QString subject = kept->draftSubject, body = kept->draftBody;
        txtTicketSubject.setText(subject);
        txtTicketBody.setText(body);
    }
    // The heading and the bottom bar speak the user's language whatever the list brings.
    ApplyLocalization();
    ShowMyTickets();
}

void ContactSupportSceneManager::KeepTicketDraft()
{
    if (KeptTickets *kept = KeptTickets::of(m_manager); kept && txtTicketSubject.isBound() && txtTicketBody.isBound()) {
        kept->draftSubject = txtTicketSubject.text();
        kept->draftBody = txtTicketBody.text();
    }
}

void ContactSupportSceneManager::SaveUserData() { m_registration.SaveUserData(m_zoho); }

void ContactSupportSceneManager::showRegistration(bool shown)
{
    if (shown && !pnRegistration.isActive() && m_manager)
        m_registration.fillFrom(m_manager->m_user); // what the user entered before, if anything
    pnRegistration.setActive(shown);
    btnNewTicket.setActive(!shown);
    if (shown)
        ApplyLocalization(); // the form's labels were hidden until now
}

void ContactSupportSceneManager::addTicketRow(const DeskTicket &ticket, bool first)
{
    auto *row = TicketResultTemplate.place<TicketListItem>(DataContainer);
    if (!row)
        return;
    row->SetData(ticket, this);
    if (first) {
        DataContainer.moveItem(placedItemOf(row), 0);
        MyTickets.prepend(row);
    } else {
        MyTickets.append(row);
    }
}

void ContactSupportSceneManager::keepList()
{
    KeptTickets *kept = KeptTickets::of(m_manager);
    if (!kept)
        return;
    kept->contactId = contactId();
    kept->tickets.clear();
    for (const auto &row : std::as_const(MyTickets))
        if (row)
            kept->tickets.append(row->ticketData);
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
    const auto clearRows = [this] {
        for (const auto &row : std::as_const(MyTickets))
            if (row)
                destroyPlaced(placedItemOf(row));
        MyTickets.clear();
    };
    if (!m_manager) {
        Log::write(QStringLiteral("TicketsScreen: no AppManager"));
        co_return;
    }
    const QString id = contactId();
    if (id.isEmpty()) {
        clearRows();
        m_zoho.GetTicketsByUser(id); // makes no request; only logs that the id is missing
        showRegistration(true);
        showMessage(!note.isEmpty() ? note : notRegisteredText());
        co_return;
    }
    showRegistration(false);
    showMessage(note);
    pnListLoading.setActive(true);
    auto fetch = inBackground([zoho = m_zoho, id]() mutable { return zoho.GetTicketsByUser(id); });
    const QString answer = co_await fetch;
    pnListLoading.setActive(false);

    const DeskTicketList list = readTicketList(answer);
    if (!list.tickets && !list.answered) {
        // "error", or an answer that is not the list: the rows shown so far stay.
        showMessage(MyTickets.isEmpty()
                        ? textOr(QStringLiteral("lblTicketsNotFetched"),
                                      QStringLiteral("Your tickets could not be fetched. Check your internet connection and try again."))
                        : textOr(QStringLiteral("lblTicketsNotRefreshed"), QStringLiteral("Your tickets could not be refreshed: this is the "
                                                                "list as last loaded. Check your internet connection.")));
        co_return;
    }
    clearRows();
    if (list.tickets)
        for (const DeskTicket &ticket : std::as_const(*list.tickets))
            addTicketRow(ticket, false);
    keepList();
    if (MyTickets.isEmpty()) {
        showMessage(!note.isEmpty() ? note : noTicketsText());
        co_return;
    }
    ApplyLocalization();
}

void ContactSupportSceneManager::ShowCreateTicketScreen()
{
    if (m_convManager)
        m_convManager->setActive(false);
    CreateTicketScreen.setActive(true);
    if (!m_raising)
        txtTicketSheetMessage.setActive(false);
    ApplyLocalization(); // the panel's labels were hidden until now
}

void ContactSupportSceneManager::CancelTicketCreation() { CreateTicketScreen.setActive(false); }

void ContactSupportSceneManager::keepSheet(const QString &reason)
{
    // The sheet stays, with what was typed and why it did not go.
    CreateTicketScreen.setActive(true);
    txtTicketSheetMessage.setText(reason);
    txtTicketSheetMessage.setActive(!reason.isEmpty());
}

void ContactSupportSceneManager::PrepareTicket()
{
    if (m_raising)
        return; // a ticket is on its way
    const QString subject = txtTicketSubject.text();
    const QString body = txtTicketBody.text();
    if (subject.size() <= 2) {
        Log::write(QStringLiteral("txtTicketSubject is Needed"));
        keepSheet(textOr(QStringLiteral("lblSubjectTooShort"), QStringLiteral("The subject needs at least 3 characters.")));
    } else if (body.size() <= 2) {
        Log::write(QStringLiteral("txtTicketBody is Needed"));
        keepSheet(textOr(QStringLiteral("lblBodyTooShort"), QStringLiteral("The message needs at least 3 characters.")));
    } else if (contactId().isEmpty()) {
        // A ticket without a contact would reach nobody's list.
        Log::write(QStringLiteral("Ticket not raised: no help-desk contact id"));
        keepSheet(textOr(QStringLiteral("lblRegisterFirst"),
                                 QStringLiteral("Register for support first: your ticket stays here until you send it.")));
    } else {
        keepSheet(QString()); // the sheet stays up until the help desk has taken the ticket
        m_raising = true;
        replace(m_raiseTask, RaiseTicket(subject, body, contactId()));
    }
}

Task ContactSupportSceneManager::RaiseTicket(QString subject, QString body, QString id)
{
    btnSendTicket.setInteractable(false);
    auto send = inBackground([zoho = m_zoho, subject, body, id]() mutable {
        QString answer;
        zoho.CreateTicket(subject, body, id, &answer);
        return answer;
    });
    const QString answer = co_await send;
    m_raising = false;
    btnSendTicket.setInteractable(true);
    const std::optional<DeskTicket> created = readCreatedTicket(answer);
    if (!created) {
        // "error", or an answer that names no ticket (a portal's page, an error object).
        Log::write(QStringLiteral("Ticket not raised: the help desk's answer names no ticket"));
        keepSheet(textOr(QStringLiteral("lblTicketNotRaised"),
                                 QStringLiteral("Your ticket could not be sent. Check your internet connection and try again.")));
        co_return;
    }
    CreateTicketScreen.setActive(false);
    txtTicketSheetMessage.setText(QString());
    txtTicketSubject.setText(QString());
    txtTicketBody.setText(QString());
    // In the list at once, newest first, whether or not the help desk lists it yet.
    addTicketRow({created->id, created->subject.isEmpty() ? subject : created->subject}, true);
    keepList();
    showMessage(textOr(QStringLiteral("lblTicketRaised"), QStringLiteral("Your ticket was sent. Our engineers will answer it here.")));
    ApplyLocalization();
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
        const bool loaded = namesRecord(details) && isDeskAnswer(conversations);
        // Opened again while the help desk cannot be reached: what it showed stays.
        const bool kept = !loaded && !id.isEmpty() && m_convManager->ticketId() == id;
        m_convManager->setActive(true);
        m_convManager->txtTicketTitle.setText(ticket.subject);
        if (!kept)
            co_await m_convManager->SetData(m_manager->m_user, details, conversations);
        if (kept)
            m_convManager->showMessage(textOr(QStringLiteral("lblConversationNotRefreshed"),
                                                   QStringLiteral("This conversation could not be refreshed: it shows what was "
                                                   "loaded before. Check your internet connection.")));
        else if (!loaded)
            m_convManager->showMessage(textOr(QStringLiteral("lblConversationNotLoaded"),
                                                   QStringLiteral("This conversation could not be loaded. Check your internet "
                                                   "connection, then close it and open the ticket again.")));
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
