#pragma once

#include <QByteArray>
#include <QString>

namespace tvx {

// The help-desk REST client. Each operation is one blocking exchange that
// hands back the answer text, "error" on failure, or (for the guarded GET
// operations) the empty text on a success status other than 200. Callers
// parse the text themselves. Ids are placed in the address as single path
// segments, so a caller's value can never reach another resource.
class ZohoLink
{
public:
    ZohoLink(); // takes the token and organisation from the settings

    QString auth_token;
    QString org_id;

    QString CreateContact(const QString &firstName, const QString &lastName, const QString &eMail,
                          const QString &PhoneNumber);
    // `answer`, when given, receives the help desk's answer ("error" on failure)
    // for the caller to read whether the ticket was made.
    void CreateTicket(const QString &subject, const QString &TicketBody, const QString &UsedID,
                      QString *answer = nullptr);
    void GetAllTickets();
    QString GetTicketsByUser(const QString &aUserID);
    QString GetTicketDetails(const QString &aTicketID);
    QString GetTicketConversations(const QString &aTicketID);
    QString GetConversationDetails(const QString &aTicketID, const QString &ConversationID);
    QString GetCommentDetails(const QString &aTicketID, const QString &CommentID);
    QString AddComment(const QString &TicketID, const QString &Content);
    void UpdateTicket(const QString &TicketBody, const QString &TicketID);

private:
    // What a success status other than 200 gives the caller.
    enum class OtherSuccess { Error, Empty, NoResult };

    QString exchange(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                     OtherSuccess otherSuccess) const;
};

} // namespace tvx
