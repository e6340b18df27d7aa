#pragma once

#include "ContactRegistration.h"
#include "DeskAnswers.h"
#include "LocalizedScene.h"
#include "Task.h"
#include "UiHandles.h"
#include "ZohoLink.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class TicketConversationManager;
class TicketListItem;

// The support screen: the user's help-desk tickets, a panel to raise one and
// the conversation of the ticket opened. Every help-desk exchange runs off the
// UI thread, awaited by a frame task, one after the other.
class ContactSupportSceneManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ContactSupportSceneManager(QObject *parent = nullptr);

    InputField txtTicketSubject{this, "txtTicketSubject"};
    InputField txtTicketBody{this, "txtTicketBody"};
    ItemTemplate TicketResultTemplate{this, "TicketResultTemplate"};
    LayoutParent DataContainer{this, "DataContainer"};
    QPointer<TicketConversationManager> m_convManager;
    Panel LoadingScreen{this, "LoadingScreen"};
    Panel CreateTicketScreen{this, "CreateTicketScreen"};
    QList<QPointer<TicketListItem>> MyTickets;
    ZohoLink m_zoho;
    // Our own: what the user is told, a spinner while the list loads, and the
    // conversation view, placed from its template so that its fields bind to its own objects.
    Label txtTicketsMessage{this, "txtTicketsMessage"};
    Panel pnListLoading{this, "pnListLoading"};
    ItemTemplate ConversationViewTemplate{this, "ConversationViewTemplate"};
    LayoutParent ConversationHolder{this, "ConversationHolder"};
    // Without a help-desk contact the screen registers the user itself.
    Panel pnRegistration{this, "pnRegistration"};
    ContactRegistration m_registration{this};
    Button btnNewTicket{this, "btnNewTicket"};
    // Why the sheet's ticket was not sent; the text stays for another try.
    Label txtTicketSheetMessage{this, "txtTicketSheetMessage"};
    Button btnSendTicket{this, "btnSendTicket"};

    void start() override;

    Q_INVOKABLE void ShowMyTickets();
    Q_INVOKABLE void ShowCreateTicketScreen();
    Q_INVOKABLE void CancelTicketCreation();
    // What is typed in the new-ticket sheet, kept for the session as it is typed.
    Q_INVOKABLE void KeepTicketDraft();
    Q_INVOKABLE void PrepareTicket();
    Q_INVOKABLE void CloseConversation();
    Q_INVOKABLE void SaveUserData();
    void ShowTicketDetail(const DeskTicket &ticket);

private:
    // `note` is shown once the list is there (what became of a ticket just raised).
    Task LoadTickets(QString note);
    Task RaiseTicket(QString subject, QString body, QString contactId);
    void keepSheet(const QString &reason);
    void showRegistration(bool shown);
    void addTicketRow(const DeskTicket &ticket, bool first);
    // Keeps the rows shown for the next time the screen opens in this session.
    void keepList();
    Task OpenTicket(DeskTicket ticket);
    void showMessage(const QString &text);
    QString contactId() const;
    // Starts `task` in `slot`, ending the task that ran there.
    void replace(QPointer<QObject> &slot, Task task);

    QPointer<QObject> m_listTask;
    QPointer<QObject> m_openTask;
    QPointer<QObject> m_raiseTask;
    bool m_raising = false;
};

} // namespace tvx
