/*
 * Turns the help desk's JSON texts into the small structs the ticket screens work with. Each
 * reader takes the raw answer, has parse() turn its whole numbers into text, and picks members
 * through textOf(), which gives the empty text for what is missing. No state is kept between
 * calls, so a second question about the same answer parses it again.
 */
#include "DeskAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "JsonSerializer.h"

namespace tvx {

namespace {

// Ids may come as numbers: those are taken as the text of their digits (an
// 18-digit id does not survive a double); a negative, fractional or exponent
// form is no id and reads as the empty text.
QJsonDocument parse(const QString &answer)
{
    return QJsonDocument::fromJson(json::wholeNumbersAsText(answer.toUtf8()));
}
// A text that fails to parse gives a null document, whose object() is empty, so the readers need
// no error branch.
QJsonObject objectOf(const QString &answer) { return parse(answer).object(); }
QString textOf(const QJsonObject &o, const char *name) { return o.value(QLatin1String(name)).toString(); }
QString textOf(const QJsonObject &o, const char *person, const char *name)
{
    return o.value(QLatin1String(person)).toObject().value(QLatin1String(name)).toString();
}

} // namespace

QString readContactId(const QString &answer) { return textOf(objectOf(answer), "id"); }

DeskTicketList readTicketList(const QString &answer)
{
    const QJsonDocument parsed = parse(answer);
    const QJsonValue data = parsed.object().value(QStringLiteral("data"));
    DeskTicketList list;
    list.answered = isDeskAnswer(answer);
    // An empty "data" array goes on and still gives `tickets` a value, an empty list.
    if (!data.isArray())
        return list;
    QList<DeskTicket> tickets;
    for (const QJsonValue &entry : data.toArray()) {
        const QJsonObject o = entry.toObject();
        tickets.append({textOf(o, "id"), textOf(o, "subject")});
    }
    list.tickets = tickets;
    return list;
}

QString readTicketId(const QString &details) { return textOf(objectOf(details), "id"); }

QList<DeskEntry> readConversation(const QString &answer)
{
    QList<DeskEntry> entries;
    // toArray() on a missing "data" is an empty array, so a failed answer and an empty
    // conversation look alike here.
    for (const QJsonValue &value : objectOf(answer).value(QStringLiteral("data")).toArray()) {
        const QJsonObject o = value.toObject();
        // Filled by position and all text: a swapped pair would still compile, so keep the order
        // of DeskEntry's members.
        entries.append({textOf(o, "type"), textOf(o, "id"), textOf(o, "content"), textOf(o, "commenter", "name"),
                        textOf(o, "commenter", "roleName"), textOf(o, "commenter", "email"),
                        textOf(o, "author", "email")});
    }
    return entries;
}

std::optional<bool> isUsersEntry(const DeskEntry &entry, const QString &userEmail)
{
    if (entry.type == QLatin1String("comment"))
        return entry.commenterEmail == userEmail || entry.content.startsWith(QLatin1Char('#'));
    if (entry.type == QLatin1String("thread"))
        return entry.authorEmail == userEmail;
    return std::nullopt;
}

namespace {
// Shared by the writer and the reader of the heading: comments stored before a change here would
// fall to the ':' rule in readCommentDetails().
const QLatin1String kHeadingStart("# <b>");
const QLatin1String kHeadingEnd(" </b> said: ");
} // namespace

QString appCommentHeading(const QString &name) { return kHeadingStart + name.toHtmlEscaped() + kHeadingEnd; }

DeskComment readCommentDetails(const QString &answer)
{
    DeskComment comment{textOf(objectOf(answer), "content")};
    if (comment.text.startsWith(QLatin1Char('#'))) {
        // The escaped name holds no "<", so the first heading end is the one the app wrote.
        const qsizetype end = comment.text.startsWith(kHeadingStart) ? comment.text.indexOf(kHeadingEnd) : -1;
        const qsizetype colon = comment.text.indexOf(QLatin1Char(':'));
        // For the name Ann the heading end is found at 8 and is 12 long, so the text from 20 on
        // stays, a later ':' included. "# Ann: Hi" has its ':' at 5 and keeps "Hi" from 7.
        comment.text = end >= 0    ? comment.text.mid(end + kHeadingEnd.size())
                       : colon < 0 ? comment.text.mid(1)
                                   : comment.text.mid(colon + 2);
        comment.writtenInApp = true;
    }
    return comment;
}

DeskThread readThreadDetails(const QString &answer)
{
    const QJsonObject details = objectOf(answer);
    DeskThread thread;
    thread.unquoted = textOf(details, "plainText");
    // The quoted mail is cut before the signature search, so a name that stands only in the quote
    // is not matched.
    const qsizetype from = thread.unquoted.indexOf(QLatin1String("From:"));
    if (from >= 0)
        thread.unquoted = thread.unquoted.left(from);
    thread.author = textOf(details, "author", "name");
    thread.text = thread.unquoted;
    const qsizetype signature = thread.text.indexOf(thread.author);
    if (signature >= 0)
        thread.text = thread.text.left(signature); // an empty name is found at the start
    return thread;
}

bool namesRecord(const QString &answer)
{
    const QJsonValue id = objectOf(answer).value(QStringLiteral("id"));
    // A number that parse() left as a number still counts as a made record, though its id then
    // reads as the empty text.
    return (id.isString() && !id.toString().isEmpty()) || id.isDouble();
}

std::optional<DeskContact> readCreatedContact(const QString &answer)
{
    if (!namesRecord(answer))
        return std::nullopt;
    return DeskContact{readContactId(answer), textOf(objectOf(answer), "email")};
}

std::optional<DeskTicket> readCreatedTicket(const QString &answer)
{
    if (!namesRecord(answer))
        return std::nullopt;
    const QJsonObject o = objectOf(answer);
    return DeskTicket{readContactId(answer), textOf(o, "subject")};
}

// Checks the outer shape alone: an object without an "id" passes here but not in namesRecord().
bool isDeskAnswer(const QString &answer) { return answer.isEmpty() || parse(answer).isObject(); }

} // namespace tvx
