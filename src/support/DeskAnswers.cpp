#include "DeskAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvx {

namespace {

QJsonDocument parse(const QString &answer) { return QJsonDocument::fromJson(answer.toUtf8()); }
QJsonObject objectOf(const QString &answer) { return parse(answer).object(); }
QString textOf(const QJsonObject &o, const char *name) { return o.value(QLatin1String(name)).toString(); }
QString textOf(const QJsonObject &o, const char *person, const char *name)
{
    return o.value(QLatin1String(person)).toObject().value(QLatin1String(name)).toString();
}

} // namespace

QString deskText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', 0);
    return QString();
}

QString readContactId(const QString &answer)
{
    const QJsonValue id = objectOf(answer).value(QStringLiteral("id"));
    // Ids are 18-digit texts; a number is taken digit for digit, never through a double.
    return id.isString() ? id.toString() : id.toVariant().toString();
}

DeskTicketList readTicketList(const QString &answer)
{
    const QJsonDocument parsed = parse(answer);
    const QJsonValue data = parsed.object().value(QStringLiteral("data"));
    DeskTicketList list;
    list.answered = answer.isEmpty() || parsed.isObject();
    if (!data.isArray())
        return list;
    QList<DeskTicket> tickets;
    for (const QJsonValue &entry : data.toArray()) {
        const QJsonObject o = entry.toObject();
        tickets.append({deskText(o.value(QStringLiteral("id"))), textOf(o, "subject")});
    }
    list.tickets = tickets;
    return list;
}

QString readTicketId(const QString &details) { return deskText(objectOf(details).value(QStringLiteral("id"))); }

QList<DeskEntry> readConversation(const QString &answer)
{
    QList<DeskEntry> entries;
    for (const QJsonValue &value : objectOf(answer).value(QStringLiteral("data")).toArray()) {
        const QJsonObject o = value.toObject();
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

DeskComment readCommentDetails(const QString &answer)
{
    DeskComment comment{textOf(objectOf(answer), "content")};
    if (comment.text.startsWith(QLatin1Char('#'))) {
        const qsizetype colon = comment.text.indexOf(QLatin1Char(':'));
        comment.text = colon < 0 ? comment.text.mid(1) : comment.text.mid(colon + 2);
        comment.writtenInApp = true;
    }
    return comment;
}

DeskThread readThreadDetails(const QString &answer)
{
    const QJsonObject details = objectOf(answer);
    DeskThread thread;
    thread.unquoted = textOf(details, "plainText");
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

} // namespace tvx
