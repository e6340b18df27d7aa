#include "CommentListItem.h"

#include "AppManager.h"
#include "Background.h"
#include "ContactSupportSceneManager.h"
#include "Log.h"
#include "RichTextFilter.h"
#include "Screens.h"

#include <QJsonDocument>

namespace tvx {

namespace {

QJsonObject objectOf(const QString &answer) { return QJsonDocument::fromJson(answer.toUtf8()).object(); }
QString textOf(const QJsonObject &o, const char *name) { return o.value(QLatin1String(name)).toString(); }
QString textOf(const QJsonObject &o, const char *person, const char *name)
{
    return o.value(QLatin1String(person)).toObject().value(QLatin1String(name)).toString();
}

} // namespace

CommentListItem::CommentListItem(QObject *parent) : Controller(parent) {}

Task CommentListItem::SetData(QString TicketID, QJsonObject aCommentData)
{
    CommentData = aCommentData;
    auto *scene = findComponent<ContactSupportSceneManager>(QStringLiteral("SceneManager"));
    if (!scene) {
        Log::write(QStringLiteral("Conversation entry: no SceneManager"));
        co_return;
    }
    ZohoLink zoho = scene->m_zoho;
    const QString id = textOf(CommentData, "id");
    QString text;
    QString author;
    if (textOf(CommentData, "type") == QLatin1String("comment")) {
        auto fetch = inBackground([zoho, TicketID, id]() mutable { return zoho.GetCommentDetails(TicketID, id); });
        const QString answer = co_await fetch;
        text = textOf(objectOf(answer), "content");
        if (text.startsWith(QLatin1Char('#'))) {
            // Written in the app: "# <b>First Last </b> said: " goes, up to the ":" and the blank after it.
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            text = colon < 0 ? text.mid(1) : text.mid(colon + 2);
            Log::write(text);
            const AppManager *app = AppManager::find();
            author = app ? app->m_user.m_userFirstName + QLatin1Char(' ') + app->m_user.m_userLastName : QString();
        } else {
            author = textOf(CommentData, "commenter", "name") + QStringLiteral(" | ")
                     + textOf(CommentData, "commenter", "roleName") + QStringLiteral(", ")
                     + textOf(CommentData, "commenter", "email");
        }
    } else {
        auto fetch = inBackground([zoho, TicketID, id]() mutable { return zoho.GetConversationDetails(TicketID, id); });
        const QString answer = co_await fetch;
        const QJsonObject details = objectOf(answer);
        text = textOf(details, "plainText");
        // E-mail replies: the quoted mail below "From:", then the signature from the author's name on.
        const qsizetype from = text.indexOf(QLatin1String("From:"));
        if (from >= 0)
            text = text.left(from);
        Log::write(QStringLiteral("CONTENT ") + text);
        author = textOf(details, "author", "name");
        const qsizetype signature = text.indexOf(author);
        if (signature >= 0)
            text = text.left(signature); // an empty name is found at the start
        Log::write(QStringLiteral("CONTENT ") + text);
    }
    m_text = text;
    if (text.size() > kLongText) {
        m_heightRaise += kLongTextRaise;
        emit heightRaiseChanged();
    }
    txtCommentText.setText(plainFormatting(text.trimmed())); // no blank lines at the bubble's end
    txtUserData.setText(plainFormatting(author.toHtmlEscaped()));
}

} // namespace tvx
