/*
 * Fills one bubble of a ticket conversation with its text and author. SetData fetches the entry's
 * details on a worker thread, by a different request for comments than for other entries, and
 * hands the result to show. ShowSent skips the fetch and displays a comment that was just sent
 * through the same show, so both kinds look alike.
 */
#include "CommentListItem.h"

#include "AppManager.h"
#include "Background.h"
#include "ContactSupportSceneManager.h"
#include "Log.h"
#include "RichTextFilter.h"
#include "Screens.h"
#include "TextLookup.h"

namespace tvx {

CommentListItem::CommentListItem(QObject *parent) : Controller(parent) {}

Task CommentListItem::SetData(QString TicketID, DeskEntry aEntry)
{
    CommentData = aEntry;
    auto *scene = findComponent<ContactSupportSceneManager>(QStringLiteral("SceneManager"));
    if (!scene) {
        Log::write(QStringLiteral("Conversation entry: no SceneManager"));
        co_return;
    }
    // A copy of the link, which each background call captures by value, so the worker does not
    // reach into the scene while it runs.
    ZohoLink zoho = scene->m_zoho;
    const QString id = CommentData.id;
    QString text;
    QString author;
    if (CommentData.type == QLatin1String("comment")) {
        auto fetch = inBackground([zoho, TicketID, id]() mutable { return zoho.GetCommentDetails(TicketID, id); });
        const QString answer = co_await fetch;
        const DeskComment comment = readCommentDetails(answer);
        text = comment.text;
        // The texts are the customer's own words: the log has their sizes.
        if (comment.writtenInApp) {
            Log::write(QStringLiteral("Comment ") + id + QStringLiteral(": %1 characters").arg(text.size()));
            // For a comment written in the app, the author shown is the app's own user, not the
            // commenter named in the entry.
            const AppManager *app = AppManager::find();
            author = app ? app->m_user.m_userFirstName + QLatin1Char(' ') + app->m_user.m_userLastName : QString();
        } else {
            author = CommentData.commenterName + QStringLiteral(" | ") + CommentData.commenterRole + QStringLiteral(", ")
                     + CommentData.commenterEmail;
        }
    } else {
        auto fetch = inBackground([zoho, TicketID, id]() mutable { return zoho.GetConversationDetails(TicketID, id); });
        const QString answer = co_await fetch;
        const DeskThread thread = readThreadDetails(answer);
        author = thread.author;
        text = thread.text;
        Log::write(QStringLiteral("CONTENT ") + id + QStringLiteral(": %1 characters").arg(text.size()));
    }
    show(text, author);
}

void CommentListItem::show(const QString &text, const QString &author)
{
    m_text = text;
    // The limit itself still counts as short: 100 characters leave the height as it is, 101 raise
    // it by 100. The length is taken before trimming, so blanks at the ends count.
    if (text.size() > kLongText) {
        m_heightRaise += kLongTextRaise;
        emit heightRaiseChanged();
    }
    txtCommentText.setText(plainFormatting(text.trimmed())); // no blank lines at the bubble's end
    // The label takes rich text, so the author is escaped first; a "<" in a name would otherwise
    // be read as markup.
    txtUserData.setText(plainFormatting(author.toHtmlEscaped()));
}

void CommentListItem::ShowSent(const QString &text, const QString &author)
{
    // Starts from an empty entry so that no id or commenter from earlier data remains.
    CommentData = DeskEntry();
    CommentData.type = QStringLiteral("comment");
    show(text, author);
    txtCommentStatus.setText(textOr(QStringLiteral("lblCommentSentMark"), QStringLiteral("Sent")));
}

} // namespace tvx
