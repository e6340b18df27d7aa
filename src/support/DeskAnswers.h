#pragma once

// The help desk's answers, read as the ticket screens use them. Reading is
// lenient: an answer that is no JSON, or a member that is missing or of
// another kind, reads as the empty text or the empty list. Kept apart from
// the screens so that the fuzz targets run this very code.

#include <QList>
#include <QString>

#include <optional>

namespace tvx {

// Members are read as text; an id the help desk sends as a number is taken
// digit for digit.

// The id of a contact the help desk made.
QString readContactId(const QString &answer);

struct DeskTicket
{
    QString id;
    QString subject;
};

// The tickets of a contact. `tickets` has no value when the answer holds no
// "data" array; `answered` then tells an empty text or a JSON object (the
// help desk has no tickets for the contact) from a failure.
struct DeskTicketList
{
    std::optional<QList<DeskTicket>> tickets;
    bool answered = false;
};
DeskTicketList readTicketList(const QString &answer);

// The id a ticket's details answer names.
QString readTicketId(const QString &details);

// One entry of a ticket's conversation list.
struct DeskEntry
{
    QString type; // "comment" or "thread"; the screen leaves others out
    QString id;
    QString content;
    QString commenterName;
    QString commenterRole;
    QString commenterEmail;
    QString authorEmail;
};
QList<DeskEntry> readConversation(const QString &answer);

// Whether an entry goes in the user's bubble: a comment the user's address
// made or the app wrote ("#" first), a thread from the user's address.
// No value for an entry of another type.
std::optional<bool> isUsersEntry(const DeskEntry &entry, const QString &userEmail);

// The heading the app writes before a comment's text: "# <b>Name </b> said: ",
// the name HTML-escaped.
QString appCommentHeading(const QString &name);

// A comment's details: one written in the app ("#" first) loses the whole
// heading the app wrote, whatever the name holds (a ':' included). A "#"
// comment without that heading loses up to its first ':' and the blank after
// it, or its "#" alone when it holds no ':'.
struct DeskComment
{
    QString text;
    bool writtenInApp = false;
};
DeskComment readCommentDetails(const QString &answer);

// A thread's details (an e-mail reply): the quoted mail below "From:" goes,
// then the signature from the author's name on.
struct DeskThread
{
    QString unquoted; // the text before the quoted mail
    QString text;     // without the signature too
    QString author;
};
DeskThread readThreadDetails(const QString &answer);

// What the help desk answers when it made a record: a JSON object naming the
// record's "id". Anything else (an empty body, a page of a portal, an error
// object) means the record was not made.
bool namesRecord(const QString &answer);

// The contact a registration answer names: its id and e-mail address.
struct DeskContact
{
    QString id;
    QString email;
};
std::optional<DeskContact> readCreatedContact(const QString &answer);

// The ticket a raise answer names, as the ticket list shows it.
std::optional<DeskTicket> readCreatedTicket(const QString &answer);

// Whether a list answer (tickets, a conversation) came from the help desk:
// the empty text of "no content", or a JSON object.
bool isDeskAnswer(const QString &answer);

} // namespace tvx
