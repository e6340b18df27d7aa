/*
 * Turns each help-desk operation into one HTTP request and reduces the outcome to a single text.
 * An operation checks the id where it has a guard, builds path and JSON body, and calls exchange,
 * which adds the headers, waits for the answer and maps the status to a result. The OtherSuccess
 * argument decides what a success other than 200 becomes. The calling thread is held until the
 * answer or failure is there, and the object keeps no state between calls besides its token and
 * organisation.
 */
#include "ZohoLink.h"

#include "BlockingHttp.h"
#include "JsonSerializer.h"
#include "Log.h"
#include "Settings.h"

#include <QUrl>

#include <initializer_list>
#include <utility>

namespace tvx {

namespace {

// Shared by exchange and the id guard, so a caller cannot tell a missing id from a failed request
// by the text; only the log differs.
const QString failure = QStringLiteral("error");

QString setting(const char *key) { return Settings::instance().text(QLatin1String(key)); }

// One path segment. Dots are encoded too: curl would otherwise collapse an id
// of ".." and move the request up a level. Decimal ids come out unchanged.
QString segment(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value, {}, ".")); }

// The service wants every member as a JSON string, in this order.
QByteArray jsonBody(std::initializer_list<std::pair<const char *, QString>> members)
{
    // The opening brace makes the size 1, so the comma test below is false for the first member
    // and true from the second on. An empty list gives {}.
    QByteArray out = "{";
    for (const auto &[name, value] : members) {
        if (out.size() > 1)
            out += ',';
        // Names and values both go through appendString, so quotes or line breaks in a user's text
        // cannot end the JSON string early.
        json::appendString(out, QString::fromLatin1(name));
        out += ':';
        json::appendString(out, value);
    }
    out += '}';
    return out;
}

// Rejects only the empty id, before any request is made. An id of blanks passes and is
// percent-encoded into the path.
bool guardPasses(const QString &id)
{
    if (!id.isEmpty())
        return true;
    Log::write(QStringLiteral("ERROR : Ticket ID is missing"));
    return false;
}

} // namespace

// Token and organisation are read once, here. A later change in the settings reaches only objects
// made afterwards, while the host is read anew for each request.
ZohoLink::ZohoLink() : auth_token(setting("auth_token")), org_id(setting("org_id")) {}

// Maps the outcome in three steps: no answer gives "error", a 2xx status gives the body or the
// OtherSuccess result, and anything else gives "error". The caller supplies a path that is already
// encoded, since it is joined to the host as it stands.
QString ZohoLink::exchange(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                           OtherSuccess otherSuccess) const
{
    const HeaderList headers{{"Content-Type", "application/json"},
                             {"Authorization", auth_token.toUtf8()},
                             {"orgId", org_id.toUtf8()}};
    const BlockingResponse response =
        BlockingHttp::request(method, setting("DeskApiHost") + pathAndQuery, headers, body);

    if (!response.answered) {
        Log::write(QStringLiteral("Request failed : ") + response.errorText);
        return failure;
    }
    if (response.status >= 200 && response.status < 300) {
        Log::write(QStringLiteral("Response Code : ") + QString::number(response.status));
        // Only 200 hands over the body. With 204, for example, Error yields "error", while Empty
        // and NoResult both yield an empty text.
        if (response.status == 200) {
            // Answers name customers and carry their texts: only the size is logged.
            if (otherSuccess == OtherSuccess::NoResult)
                Log::write(QStringLiteral("Response Body : %1 bytes").arg(response.body.size()));
            return QString::fromUtf8(response.body);
        }
        return otherSuccess == OtherSuccess::Error ? failure : QString();
    }
    // Error statuses, and a redirect that could not be followed: no usable answer.
    BlockingHttp::logFailedAnswer(response, BlockingHttp::Body::SizeOnly);
    return failure;
}

QString ZohoLink::CreateContact(const QString &firstName, const QString &lastName, const QString &eMail,
                                const QString &PhoneNumber)
{
    // The members are sent last name first, unlike the parameter order; all four values are
    // strings, so a mix-up would still compile.
    const QByteArray body =
        jsonBody({{"lastName", lastName}, {"firstName", firstName}, {"email", eMail}, {"mobile", PhoneNumber}});
    return exchange("POST", QStringLiteral("/api/v1/contacts"), body, OtherSuccess::Error);
}

void ZohoLink::CreateTicket(const QString &subject, const QString &TicketBody, const QString &UsedID, QString *answer)
{
    // UsedID becomes the ticket's contactId. The department comes from the settings at the time of
    // the call.
    const QByteArray body = jsonBody({{"contactId", UsedID},
                                      {"departmentId", setting("DeskDepartmentId")},
                                      {"subject", subject},
                                      {"description", TicketBody}});
    // The ticket is requested whether or not the caller passed a pointer; without one, the outcome
    // shows only in the log.
    const QString result = exchange("POST", QStringLiteral("/api/v1/tickets"), body, OtherSuccess::NoResult);
    if (answer)
        *answer = result;
}

void ZohoLink::GetAllTickets()
{
    // The answer is dropped, so a 200 leaves nothing but its status and size in the log.
    exchange("GET", QStringLiteral("/api/v1/tickets?sortBy=dueDate&limit=15"), {}, OtherSuccess::NoResult);
}

QString ZohoLink::GetTicketsByUser(const QString &aUserID)
{
    if (!guardPasses(aUserID))
        return failure;
    return exchange("GET",
                    QStringLiteral("/api/v1/contacts/") + segment(aUserID)
                        + QStringLiteral("/tickets?include=departments,team,assignee"),
                    {}, OtherSuccess::Empty);
}

QString ZohoLink::GetTicketDetails(const QString &aTicketID)
{
    if (!guardPasses(aTicketID))
        return failure;
    // The id is encoded before the query is appended, which keeps the question mark a separator:
    // id 42 gives /api/v1/tickets/42?include=contacts,products.
    return exchange("GET",
                    QStringLiteral("/api/v1/tickets/") + segment(aTicketID)
                        + QStringLiteral("?include=contacts,products"),
                    {}, OtherSuccess::Empty);
}

QString ZohoLink::GetTicketConversations(const QString &aTicketID)
{
    if (!guardPasses(aTicketID))
        return failure;
    return exchange("GET", QStringLiteral("/api/v1/tickets/") + segment(aTicketID) + QStringLiteral("/conversations"),
                    {}, OtherSuccess::Empty);
}

QString ZohoLink::GetConversationDetails(const QString &aTicketID, const QString &ConversationID)
{
    if (!guardPasses(aTicketID))
        return failure;
    // Each id is encoded on its own, so the slashes between them stay separators: ticket 7 and
    // conversation 9 give /api/v1/tickets/7/threads/9?include=plainText.
    return exchange("GET",
                    QStringLiteral("/api/v1/tickets/") + segment(aTicketID) + QStringLiteral("/threads/")
                        + segment(ConversationID) + QStringLiteral("?include=plainText"),
                    {}, OtherSuccess::Empty);
}

QString ZohoLink::GetCommentDetails(const QString &aTicketID, const QString &CommentID)
{
    if (!guardPasses(aTicketID))
        return failure;
    return exchange("GET",
                    QStringLiteral("/api/v1/tickets/") + segment(aTicketID) + QStringLiteral("/comments/")
                        + segment(CommentID) + QStringLiteral("?include=mentions"),
                    {}, OtherSuccess::Empty);
}

QString ZohoLink::AddComment(const QString &TicketID, const QString &Content)
{
    // The content is declared as HTML but escaped here for JSON only, so a caller with plain text
    // has to turn characters such as < and & into HTML first.
    const QByteArray body = jsonBody({{"content", Content}, {"contentType", QStringLiteral("html")},
                                      {"isPublic", QStringLiteral("true")}});
    return exchange("POST", QStringLiteral("/api/v1/tickets/") + segment(TicketID) + QStringLiteral("/comments"), body,
                    OtherSuccess::Error);
}

// The text comes first and the id second, the reverse of AddComment; both are strings, so swapped
// arguments would compile. The result is dropped.
void ZohoLink::UpdateTicket(const QString &TicketBody, const QString &TicketID)
{
    exchange("PUT", QStringLiteral("/api/v1/tickets/") + segment(TicketID), jsonBody({{"description", TicketBody}}),
             OtherSuccess::NoResult);
}

} // namespace tvx
