#pragma once

#include "Controller.h"
#include "Records.h"
#include "Task.h"
#include "UiHandles.h"
#include "ZohoLink.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tvx {

class CommentListItem;

// The conversation of one ticket: the user's entries and the help desk's,
// each in its own kind of bubble, and a field to add a comment.
class TicketConversationManager : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit TicketConversationManager(QObject *parent = nullptr);

    ItemTemplate userCommentTemplate{this, "userCommentTemplate"};
    ItemTemplate agentCommentTemplate{this, "agentCommentTemplate"};
    LayoutParent DataContainer{this, "DataContainer"};
    User m_user;
    QString TicketDetails;
    QString TicketConversation;
    InputField txtCommentText{this, "txtCommentText"};
    QList<QPointer<CommentListItem>> MyTickets;
    // Our own: the ticket's subject above the entries, a line for what became
    // of a comment, and the send control (not usable while one is on its way).
    Label txtTicketTitle{this, "txtTicketTitle"};
    Label txtConversationMessage{this, "txtConversationMessage"};
    Button btnSend{this, "btnSend"};
    // The scrolling entries; kept at the newest one once filled and after a send.
    ScrollView svConversation{this, "svConversation"};

    // Builds the entries one after the other, each awaiting its own request.
    Task SetData(User aUser, QString ticketsDetailsResponseString, QString ticketsConversationsResponseString);
    Q_INVOKABLE void AddComment();
    Q_INVOKABLE void Close();

    void setActive(bool active);
    QString ticketId() const;
    // A line under the entries: what became of a comment, why the view is as it is.
    void showMessage(const QString &text);

private:
    // `shown` is the comment as its entry shows it once sent.
    Task SendComment(ZohoLink zoho, QString ticketId, QString content, QString shown);
    void showNewest();
    QPointer<QObject> m_sendTask;
};

} // namespace tvx
