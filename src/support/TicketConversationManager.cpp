#include "TicketConversationManager.h"

#include "Background.h"
#include "CommentListItem.h"
#include "ContactSupportSceneManager.h"
#include "DeskAnswers.h"
#include "FrameLoop.h"
#include "Log.h"
#include "Screens.h"
#include "TextLookup.h"

namespace tvx {

TicketConversationManager::TicketConversationManager(QObject *parent) : Controller(parent) {}

void TicketConversationManager::setActive(bool active)
{
    if (QQuickItem *view = placedItemOf(this))
        view->setVisible(active);
    if (!active)
        showMessage(QString());
}

void TicketConversationManager::showMessage(const QString &text)
{
    txtConversationMessage.setText(text);
    txtConversationMessage.setActive(!text.isEmpty());
}

void TicketConversationManager::showNewest()
{
    // The view stays at its end itself while heights settle, until the user scrolls.
    svConversation.scrollToEnd();
}

QString TicketConversationManager::ticketId() const { return readTicketId(TicketDetails); }

Task TicketConversationManager::SetData(User aUser, QString ticketsDetailsResponseString,
                                        QString ticketsConversationsResponseString)
{
    for (const auto &item : std::as_const(MyTickets))
        if (item)
            destroyPlaced(placedItemOf(item));
    MyTickets.clear();
    showMessage(QString());
    showNewest();
    m_user = aUser;
    TicketDetails = ticketsDetailsResponseString;
    TicketConversation = ticketsConversationsResponseString;

    const QString id = ticketId();
    for (const DeskEntry &entry : readConversation(TicketConversation)) {
        const std::optional<bool> mine = isUsersEntry(entry, m_user.m_userEmail);
        if (!mine) {
            Log::write(QStringLiteral("Conversation entry of unknown type left out: ") + entry.type);
            continue;
        }
        ItemTemplate *chosen = *mine ? &userCommentTemplate : &agentCommentTemplate;
        CommentListItem *item = chosen->place<CommentListItem>(DataContainer);
        if (!item)
            continue;
        MyTickets.append(item);
        co_await item->SetData(id, entry);
    }
}

void TicketConversationManager::AddComment()
{
    auto *scene = findComponent<ContactSupportSceneManager>(QStringLiteral("SceneManager"));
    if (!scene) {
        Log::write(QStringLiteral("AddComment: no SceneManager"));
        return;
    }
    const QString id = ticketId();
    if (id.isEmpty()) {
        // Without the ticket's details there is no address to send to.
        Log::write(QStringLiteral("Comment not sent: the ticket id is missing"));
        showMessage(textOr(QStringLiteral("lblNoTicketId"), QStringLiteral("This conversation could not be loaded, so no comment can be "
                                                 "added. Close it and open the ticket again.")));
        return;
    }
    // The text goes out as HTML: the user's words are escaped so that they stay words.
    const QString name = m_user.m_userFirstName + QLatin1Char(' ') + m_user.m_userLastName;
    const QString words = txtCommentText.text().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    const QString content = appCommentHeading(name) + words;
    delete m_sendTask.data();
    m_sendTask = new QObject(this);
    startTask(m_sendTask, SendComment(scene->m_zoho, id, content, words));
}

Task TicketConversationManager::SendComment(ZohoLink zoho, QString id, QString content, QString shown)
{
    btnSend.setInteractable(false);
    auto send = inBackground([zoho, id, content]() mutable { return zoho.AddComment(id, content); });
    const QString result = co_await send;
    btnSend.setInteractable(true);
    showNewest(); // the line of what became of it shows under the newest entry
    if (!namesRecord(result)) {
        // "error", or an answer that names no comment: the words stay in the
        // field, to be sent again.
        Log::write(QStringLiteral("Comment not sent: the help desk's answer names no comment"));
        showMessage(textOr(QStringLiteral("lblCommentNotSent"),
                                QStringLiteral("Your comment could not be sent. Check your internet connection and try again.")));
        co_return;
    }
    txtCommentText.setText(QString());
    // In the thread at once, as the help desk now has it.
    if (CommentListItem *item = userCommentTemplate.place<CommentListItem>(DataContainer)) {
        MyTickets.append(item);
        item->ShowSent(shown, m_user.m_userFirstName + QLatin1Char(' ') + m_user.m_userLastName);
    }
    showMessage(QString());
}

void TicketConversationManager::Close()
{
    if (auto *scene = findComponent<ContactSupportSceneManager>(QStringLiteral("SceneManager")))
        scene->CloseConversation();
}

} // namespace tvx
