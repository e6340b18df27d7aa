/*
 * Answers a small help-desk REST API from contacts and tickets held in memory, and keeps them in a
 * JSON file between runs. seed() is meant to run before the first request: it sets the people,
 * then restores the saved state or builds the demo tickets. Requests enter through handle(), which
 * checks token, organisation, path and body, takes the mutex, lets route() pick the answer and
 * saves after a successful change. The methods that route() calls rely on that lock. Replies are
 * separate JSON copies, so they stay valid after the lock is released.
 */
#include "HelpDesk.h"

#include "Crypto.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>

namespace tvxdemo {

namespace {

// The closing Z is literal text, so the time has to be converted to UTC first. The same form
// serves the API replies and the state file, where loadState() reads it back with milliseconds.
QString stamp(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

DeskReply json(int status, const QJsonObject &o)
{
    return {status, QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

DeskReply error(int status, const char *code, const char *message)
{
    return json(status, QJsonObject{{"errorCode", code}, {"message", message}});
}

// The field name goes out with a slash in front: a missing last name is reported as "/lastName"
// with status 422.
DeskReply invalidField(const QString &field)
{
    return json(422, QJsonObject{{"errorCode", "INVALID_DATA"},
                                 {"message", "An invalid value was given for a field."},
                                 {"errors", QJsonArray{QJsonObject{{"fieldName", QLatin1Char('/') + field},
                                                                   {"errorType", "invalid"}}}}});
}

// Checks the form only: 1 to 19 digits. Whether such an id exists is for the caller to look up.
bool isId(const QString &s)
{
    if (s.isEmpty() || s.size() > 19)
        return false;
    for (QChar c : s) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

QString html(const QString &text)
{
    // Escaping has to come before the line breaks are replaced, or the new tags would be escaped
    // too. "a<b", a line break and "c" become "<div>a&lt;b<br>c</div>".
    return QStringLiteral("<div>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))
           + QStringLiteral("</div>");
}

} // namespace

// The clock for demo tickets starts 21 days back, so the seeded conversations look like past ones.
// addSeedTicket() moves it on with each ticket.
HelpDesk::HelpDesk(const QString &authToken, const QString &orgId, const QString &departmentId)
    : m_token(authToken), m_orgId(orgId), m_departmentId(departmentId),
      m_clock(QDateTime::currentDateTimeUtc().addDays(-21))
{
}

// Contacts, tickets and entries draw from this one counter, so an id is not shared between kinds.
// The counter has no lock of its own; callers must already hold the mutex.
QString HelpDesk::nextId()
{
    return QString::number(m_nextId++);
}

void HelpDesk::seed(const QJsonObject &data, const QString &stateFile)
{
    std::lock_guard lock(m_mutex);
    const QJsonObject api = data["api_user"].toObject();
    // The integration user, the agents and the welcome ticket are taken from the demo data on
    // every start and are not part of the saved state. They must be set before any ticket is
    // seeded, because entries name their agent by position in this list.
    m_apiUser = {api["name"].toString(), api["email"].toString(), api["roleName"].toString(), QStringLiteral("AGENT")};
    for (const QJsonValue &a : data["agents"].toArray())
        m_agents.append({a["name"].toString(), a["email"].toString(), a["roleName"].toString(), QStringLiteral("AGENT")});
    m_welcome = data["welcome"].toObject();
    m_stateFile = stateFile;
    // A restored state replaces the demo contacts and tickets; adding both would repeat the demo
    // contacts on every start.
    if (loadState())
        return;
    // Each contact is made before its tickets, since addSeedTicket() looks up the customer's name
    // and address by the id.
    for (const QJsonValue &cv : data["contacts"].toArray()) {
        const QJsonObject c = cv.toObject();
        const QString id = addContact(c["firstName"].toString(), c["lastName"].toString(), c["email"].toString(),
                                      c["mobile"].toString());
        for (const QJsonValue &t : c["tickets"].toArray())
            addSeedTicket(id, t.toObject());
    }
    saveState();
}

// Entries store a full copy of their author, so a later change to the agents in the demo data does
// not alter old conversations. personFromState() must read the same four keys.
QJsonObject HelpDesk::personState(const Person &p)
{
    return QJsonObject{{"name", p.name}, {"email", p.email}, {"roleName", p.roleName}, {"type", p.type}};
}

HelpDesk::Person HelpDesk::personFromState(const QJsonValue &v)
{
    return {v["name"].toString(), v["email"].toString(), v["roleName"].toString(), v["type"].toString()};
}

// Returns false when no file is set, or when it cannot be opened or has the wrong version; in
// these cases nothing has been changed yet and seed() can build the demo data.
bool HelpDesk::loadState()
{
    if (m_stateFile.isEmpty())
        return false;
    QFile f(m_stateFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Broken JSON gives an empty object, whose version reads as 0, so it is turned away by the
    // same check as another layout.
    const QJsonObject state = QJsonDocument::fromJson(f.readAll()).object();
    if (state["version"].toInt() != 1)
        return false; // unreadable or of another layout: start again from the demo data
    // Kept as a string in the file because JSON numbers are read as doubles, which are exact only
    // up to 2^53. Restoring both counters keeps new ids and ticket numbers from repeating saved
    // ones.
    m_nextId = state["nextId"].toString().toLongLong();
    m_nextNumber = state["nextNumber"].toInt();
    for (const QJsonValue &cv : state["contacts"].toArray()) {
        // The values are matched to the members by position, so a change to the order of the
        // struct's members must be made here as well. The same holds for the ticket and entry
        // lists below.
        const Contact c{cv["id"].toString(), cv["firstName"].toString(), cv["lastName"].toString(),
                        cv["email"].toString(), cv["mobile"].toString(),
                        QDateTime::fromString(cv["created"].toString(), Qt::ISODateWithMs)};
        m_contacts.insert(c.id, c);
        m_contactOrder.append(c.id);
    }
    for (const QJsonValue &tv : state["tickets"].toArray()) {
        Ticket t{tv["id"].toString(), tv["number"].toString(), tv["contactId"].toString(), tv["departmentId"].toString(),
                 tv["subject"].toString(), tv["description"].toString(), tv["status"].toString(),
                 QDateTime::fromString(tv["created"].toString(), Qt::ISODateWithMs),
                 QDateTime::fromString(tv["modified"].toString(), Qt::ISODateWithMs), {}};
        for (const QJsonValue &ev : tv["entries"].toArray()) {
            t.entries.append({ev["id"].toString(), ev["type"].toString(), ev["content"].toString(),
                              ev["plainText"].toString(), personFromState(ev["author"]), ev["direction"].toString(),
                              QDateTime::fromString(ev["time"].toString(), Qt::ISODateWithMs)});
        }
        m_tickets.insert(t.id, t);
        // The order list is rebuilt from the array order in the file, so tickets are listed the
        // same way after a restart.
        m_ticketOrder.append(t.id);
    }
    return true;
}

// Writes the whole state each time, not just the change. It takes no lock, so the caller must hold
// the mutex while the lists are read.
void HelpDesk::saveState() const
{
    if (m_stateFile.isEmpty())
        return;
    QJsonArray contacts;
    // Goes through the order list, since the file's array order is what loadState() uses to
    // restore it.
    for (const QString &id : m_contactOrder) {
        const Contact &c = m_contacts[id];
        contacts.append(QJsonObject{{"id", c.id}, {"firstName", c.firstName}, {"lastName", c.lastName},
                                    {"email", c.email}, {"mobile", c.mobile}, {"created", stamp(c.created)}});
    }
    QJsonArray tickets;
    for (const QString &id : m_ticketOrder) {
        const Ticket &t = m_tickets[id];
        QJsonArray entries;
        for (const Entry &e : t.entries) {
            entries.append(QJsonObject{{"id", e.id}, {"type", e.type}, {"content", e.content},
                                       {"plainText", e.plainText}, {"author", personState(e.author)},
                                       {"direction", e.direction}, {"time", stamp(e.time)}});
        }
        tickets.append(QJsonObject{{"id", t.id}, {"number", t.number}, {"contactId", t.contactId},
                                   {"departmentId", t.departmentId}, {"subject", t.subject},
                                   {"description", t.description}, {"status", t.status},
                                   {"created", stamp(t.created)}, {"modified", stamp(t.modified)},
                                   {"entries", entries}});
    }
    const QJsonObject state{{"version", 1}, {"nextId", QString::number(m_nextId)}, {"nextNumber", m_nextNumber},
                            {"contacts", contacts}, {"tickets", tickets}};
    // The data goes to a temporary file that replaces the old one only on commit(), so an
    // interrupted save leaves the previous state in place.
    QSaveFile f(m_stateFile);
    // Best effort: a state that cannot be saved still serves this run from memory.
    if (f.open(QIODevice::WriteOnly)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
        f.commit();
    }
}

// Enters the contact in both the lookup table and the order list; the two must always hold the
// same ids. It does not look for duplicates, which createContact() does beforehand.
QString HelpDesk::addContact(const QString &first, const QString &last, const QString &email, const QString &mobile)
{
    Contact c{nextId(), first, last, email, mobile, QDateTime::currentDateTimeUtc()};
    m_contacts.insert(c.id, c);
    m_contactOrder.append(c.id);
    return c.id;
}

// Builds a ticket with its whole conversation from demo data. The contact must already exist. It
// serves both the start-up data and the welcome ticket of a newly registered user.
void HelpDesk::addSeedTicket(const QString &contactId, const QJsonObject &t)
{
    const Contact &c = m_contacts[contactId];
    const Person customer{c.firstName + QLatin1Char(' ') + c.lastName, c.email, QStringLiteral("Customer"),
                          QStringLiteral("END_USER")};
    Ticket ticket;
    ticket.id = nextId();
    ticket.number = QString::number(m_nextNumber++);
    ticket.contactId = contactId;
    ticket.departmentId = m_departmentId;
    ticket.subject = t["subject"].toString();
    ticket.description = t["description"].toString();
    ticket.status = t["status"].toString(QStringLiteral("Open"));
    ticket.created = m_clock;
    // Entry times count from the ticket's creation, while the shared clock moves on 26 hours for
    // the next ticket. A ticket made at 08:00 has entries at 11:17 and 14:34, and the next one is
    // created at 10:00 the following day.
    QDateTime when = m_clock;
    m_clock = m_clock.addSecs(26 * 3600);
    bool firstThread = true;
    for (const QJsonValue &ev : t["entries"].toArray()) {
        const QJsonObject e = ev.toObject();
        when = when.addSecs(3 * 3600 + 17 * 60);
        const QString text = e["text"].toString();
        const QJsonValue by = e["by"];
        Entry entry;
        entry.id = nextId();
        entry.type = e["type"].toString();
        entry.time = when;
        // A number in "by" is an index into the agents; one outside the list gives an empty
        // person. The words "app" and "contact" are handled below.
        const Person agent = by.isDouble() ? m_agents.value(by.toInt()) : Person();
        if (entry.type == QLatin1String("comment")) {
            if (by == QLatin1String("app")) {
                // Comments sent from the app arrive through the integration user and
                // carry the customer's name in front.
                entry.author = m_apiUser;
                // All three values are filled in by one arg() call, so a "%1" typed in a name or
                // text is not taken for a placeholder. Ann Lee writing "Hi" gives "# <b>Ann Lee
                // </b> said: Hi".
                entry.content = QStringLiteral("# <b>%1 %2 </b> said: %3").arg(c.firstName, c.lastName, text);
            } else {
                entry.author = by == QLatin1String("contact") ? customer : agent;
                entry.content = text;
            }
        } else {
            // Whatever is not a comment is treated as an e-mail: "in" when the customer wrote it,
            // "out" for everyone else.
            const bool fromCustomer = by == QLatin1String("contact");
            entry.author = fromCustomer ? customer : agent;
            entry.direction = fromCustomer ? QStringLiteral("in") : QStringLiteral("out");
            QString body = text + QStringLiteral("\n\nKind regards\n") + entry.author.name;
            if (!fromCustomer)
                body += QStringLiteral("\nTervoxa Technical Support");
            // Comments do not clear this flag, so the first e-mail has no quote even when comments
            // come before it. Later ones quote the other side, with a sending time one hour before
            // their own.
            if (!firstThread) {
                // E-mail replies quote the message they answer.
                body += QStringLiteral("\n\nFrom: %1 <%2>\nSent: %3\nSubject: Re: [## %4 ##] %5\n> ...")
                            .arg(fromCustomer ? QStringLiteral("Tervoxa Support") : customer.name,
                                 fromCustomer ? QStringLiteral("support@tervoxa-demo.example") : customer.email,
                                 when.addSecs(-3600).toString(Qt::RFC2822Date), ticket.number, ticket.subject);
            }
            firstThread = false;
            // Both forms carry the same body: plain for the summary and the plainText option, and
            // HTML for the content of a single thread.
            entry.plainText = body;
            entry.content = html(body);
        }
        ticket.entries.append(entry);
    }
    // After the loop this is the time of the last entry, or the creation time when the ticket has
    // no entries.
    ticket.modified = when;
    m_tickets.insert(ticket.id, ticket);
    m_ticketOrder.append(ticket.id);
}

// Ignores case and returns the earliest contact with the address, or an empty string when there is
// none. It takes the mutex itself, so it is for callers that do not hold it; createContact() runs
// under the lock and does its own search.
QString HelpDesk::contactIdByEmail(const QString &email) const
{
    std::lock_guard lock(m_mutex);
    for (const QString &id : m_contactOrder) {
        if (m_contacts[id].email.compare(email, Qt::CaseInsensitive) == 0)
            return id;
    }
    return {};
}

QJsonObject HelpDesk::personJson(const Person &p)
{
    // Splits at the first space: "Mary Ann Smith" gives "Mary" and "Ann Smith". A single word
    // leaves the last name empty.
    const QString first = p.name.section(QLatin1Char(' '), 0, 0);
    const QString last = p.name.section(QLatin1Char(' '), 1);
    return QJsonObject{{"name", p.name},   {"firstName", first},      {"lastName", last},
                       {"email", p.email}, {"roleName", p.roleName},  {"type", p.type},
                       {"photoURL", QJsonValue::Null}};
}

QJsonObject HelpDesk::contactJson(const Contact &c) const
{
    return QJsonObject{{"id", c.id},
                       {"firstName", c.firstName},
                       {"lastName", c.lastName},
                       {"email", c.email},
                       {"mobile", c.mobile},
                       {"createdTime", stamp(c.created)},
                       {"type", QJsonValue::Null},
                       {"ownerId", QJsonValue::Null}};
}

// Lists pass false for details and get the short form; the description and the contact are added
// only for a single ticket.
QJsonObject HelpDesk::ticketJson(const Ticket &t, bool details) const
{
    int comments = 0;
    int threads = 0;
    // Everything that is not a comment counts as a thread, the same division that entryJson()
    // makes. The totals are sent as strings, not numbers.
    for (const Entry &e : t.entries)
        (e.type == QLatin1String("comment") ? comments : threads)++;
    QJsonObject o{{"id", t.id},
                  {"ticketNumber", t.number},
                  {"subject", t.subject},
                  {"status", t.status},
                  {"statusType", t.status == QLatin1String("Closed") ? "Closed" : "Open"},
                  {"contactId", t.contactId},
                  {"departmentId", t.departmentId},
                  {"channel", "Mobile App"},
                  {"createdTime", stamp(t.created)},
                  {"modifiedTime", stamp(t.modified)},
                  {"commentCount", QString::number(comments)},
                  {"threadCount", QString::number(threads)},
                  {"department", QJsonObject{{"id", t.departmentId}, {"name", "Technical Support"}}},
                  {"team", QJsonValue::Null},
                  {"assignee", m_agents.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(personJson(m_agents.first()))}};
    if (details) {
        o.insert("description", t.description);
        // value() gives an empty contact for an unknown id and, unlike the index operator, cannot
        // add one to the table.
        o.insert("contact", contactJson(m_contacts.value(t.contactId)));
        o.insert("product", QJsonValue::Null);
    }
    return o;
}

QJsonObject HelpDesk::entryJson(const Entry &e) const
{
    if (e.type == QLatin1String("comment")) {
        return QJsonObject{{"id", e.id},
                           {"type", "comment"},
                           {"content", e.content},
                           {"contentType", "html"},
                           {"isPublic", true},
                           {"commentedTime", stamp(e.time)},
                           {"commenter", personJson(e.author)},
                           {"attachmentCount", "0"}};
    }
    // The list form of an e-mail has only a summary; route() adds the full content when one thread
    // is asked for. The text is cut to 120 characters before whitespace is collapsed, so the
    // summary can be shorter even for a long message.
    return QJsonObject{{"id", e.id},
                       {"type", "thread"},
                       {"channel", "EMAIL"},
                       {"direction", e.direction},
                       {"summary", e.plainText.left(120).simplified()},
                       {"createdTime", stamp(e.time)},
                       {"author", personJson(e.author)},
                       {"visibility", "public"},
                       {"hasAttach", false}};
}

// Returns null for an unknown id. The pointer leads into the ticket table, so it may be used only
// under the lock and not after another ticket is inserted.
HelpDesk::Ticket *HelpDesk::ticket(const QString &id)
{
    const auto it = m_tickets.find(id);
    return it == m_tickets.end() ? nullptr : &it.value();
}

DeskReply HelpDesk::handle(const QString &method, const QString &path, const QHash<QString, QString> &query,
                           const QString &authorization, const QString &orgIdHeader, const QByteArray &body)
{
    // The app sends the bare token; the scheme word of the service's own clients is accepted too.
    QString token = authorization;
    // The prefix is 16 characters long including its space, which has to go too for the comparison
    // to match.
    if (token.startsWith(QLatin1String("Zoho-oauthtoken ")))
        token = token.mid(16);
    // The token is checked before anything else, so a request with a wrong token gets 401 even for
    // a path that does not exist.
    if (!constantTimeEquals(token.toUtf8(), m_token.toUtf8()))
        return error(401, "INVALID_OAUTH", "The OAuth Token you provided is invalid.");
    if (orgIdHeader != m_orgId)
        return error(401, "INVALID_ORG", "The orgId header is missing or names another organisation.");

    const QStringList parts = path.split(QLatin1Char('/'));
    // parts: "", "api", "v1", resource, ...
    if (parts.size() < 4 || parts[1] != QLatin1String("api") || parts[2] != QLatin1String("v1"))
        return error(404, "URL_NOT_FOUND", "The URL you requested could not be found.");
    // Stays empty for other methods, whose body is not looked at.
    QJsonObject bodyObject;
    if (method == QLatin1String("POST") || method == QLatin1String("PUT") || method == QLatin1String("PATCH")) {
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject())
            return error(400, "INVALID_JSON", "The request body is not a JSON object.");
        bodyObject = doc.object();
    }

    // Held through both the answer and the save, so the file is written from exactly the state
    // this request produced. The checks above use only the request and the token and organisation
    // id, so they run without it.
    std::lock_guard lock(m_mutex);
    DeskReply reply = route(method, parts, query, bodyObject);
    // route() returns its errors before changing anything, so a refused request needs no save.
    if (reply.status == 200 && method != QLatin1String("GET"))
        saveState();
    return reply;
}

DeskReply HelpDesk::route(const QString &method, const QStringList &parts, const QHash<QString, QString> &query,
                          const QJsonObject &bodyObject)
{
    const QString &resource = parts[3];
    // A trailing slash counts as one more, empty part: "/api/v1/tickets" has 4 parts and lists the
    // tickets, while "/api/v1/tickets/" has 5 and ends in a 404 because the empty id fails isId().
    const qsizetype n = parts.size();
    if (resource == QLatin1String("contacts")) {
        if (n == 4 && method == QLatin1String("POST"))
            return createContact(bodyObject);
        if (n == 6 && parts[5] == QLatin1String("tickets") && method == QLatin1String("GET")) {
            if (!isId(parts[4]) || !m_contacts.contains(parts[4]))
                return error(404, "RESOURCE_NOT_FOUND", "The requested resource does not exist.");
            return listContactTickets(parts[4]);
        }
    } else if (resource == QLatin1String("tickets")) {
        if (n == 4 && method == QLatin1String("POST"))
            return createTicket(bodyObject);
        if (n == 4 && method == QLatin1String("GET")) {
            bool ok = false;
            // A missing or non-numeric limit leaves ok false, and the loop then uses 10. A number
            // is held between 1 and 100: 0 becomes 1 and 500 becomes 100.
            const int limit = qBound(1, query.value(QStringLiteral("limit")).toInt(&ok), 100);
            QJsonArray data;
            // Runs backwards through the order list, so the newest ticket comes first.
            for (auto it = m_ticketOrder.crbegin(); it != m_ticketOrder.crend() && data.size() < (ok ? limit : 10); ++it)
                data.append(ticketJson(m_tickets[*it], false));
            return json(200, QJsonObject{{"data", data}});
        }
        // Must come before the next step, which reads the fifth part.
        if (n < 5)
            return error(404, "URL_NOT_FOUND", "The URL you requested could not be found.");
        Ticket *t = isId(parts[4]) ? ticket(parts[4]) : nullptr;
        if (!t)
            return error(404, "RESOURCE_NOT_FOUND", "The requested resource does not exist.");
        if (n == 5 && method == QLatin1String("GET"))
            return json(200, ticketJson(*t, true));
        if (n == 5 && (method == QLatin1String("PUT") || method == QLatin1String("PATCH"))) {
            // Only fields present in the body are changed, so a client can send one without losing
            // the other. The modified time moves even when neither is present.
            if (bodyObject.contains("description"))
                t->description = bodyObject["description"].toString();
            if (bodyObject.contains("subject"))
                t->subject = bodyObject["subject"].toString();
            t->modified = QDateTime::currentDateTimeUtc();
            return json(200, ticketJson(*t, true));
        }
        if (n == 6 && parts[5] == QLatin1String("conversations") && method == QLatin1String("GET")) {
            QJsonArray data;
            for (const Entry &e : t->entries)
                data.append(entryJson(e));
            return json(200, QJsonObject{{"data", data}});
        }
        if (n == 6 && parts[5] == QLatin1String("comments") && method == QLatin1String("POST"))
            return addComment(*t, bodyObject);
        if (n == 7 && method == QLatin1String("GET")
            && (parts[5] == QLatin1String("threads") || parts[5] == QLatin1String("comments"))) {
            const bool wantThread = parts[5] == QLatin1String("threads");
            for (const Entry &e : t->entries) {
                // The id and the kind must both match: the id of a comment under "threads" gives a
                // 404, as an unknown id does.
                if (e.id != parts[6] || (e.type == QLatin1String("thread")) != wantThread)
                    continue;
                QJsonObject o = entryJson(e);
                if (wantThread) {
                    o.insert("content", e.content);
                    o.insert("contentType", "text/html");
                    // The option is a comma-separated list, so "plainText" is found among other
                    // names but not as part of a longer one.
                    if (query.value(QStringLiteral("include")).split(QLatin1Char(',')).contains(QLatin1String("plainText")))
                        o.insert("plainText", e.plainText);
                    o.insert("fromEmailAddress", e.author.email);
                } else {
                    o.insert("mentions", QJsonArray());
                }
                return json(200, o);
            }
            return error(404, "RESOURCE_NOT_FOUND", "The requested resource does not exist.");
        }
    }
    return error(404, "URL_NOT_FOUND", "The URL you requested could not be found.");
}

// Newest first and without a limit. route() has already checked that the contact exists, so an
// empty list means a contact without tickets.
DeskReply HelpDesk::listContactTickets(const QString &contactId)
{
    QJsonArray data;
    for (auto it = m_ticketOrder.crbegin(); it != m_ticketOrder.crend(); ++it) {
        const Ticket &t = m_tickets[*it];
        if (t.contactId == contactId)
            data.append(ticketJson(t, false));
    }
    return json(200, QJsonObject{{"data", data}});
}

DeskReply HelpDesk::createContact(const QJsonObject &body)
{
    // The last name is the one required field; spaces alone count as missing.
    const QString last = body["lastName"].toString().trimmed();
    if (last.isEmpty())
        return invalidField(QStringLiteral("lastName"));
    const QString email = body["email"].toString().trimmed();
    // A second registration with the same address gets the contact made the first time.
    if (!email.isEmpty()) {
        // The existing contact is returned as it is: a different name or phone number in the new
        // request is ignored, and no second welcome ticket is made. Without an address there is
        // nothing to match, so a new contact is always created.
        for (const QString &id : m_contactOrder) {
            if (m_contacts[id].email.compare(email, Qt::CaseInsensitive) == 0)
                return json(200, contactJson(m_contacts[id]));
        }
    }
    const QString id = addContact(body["firstName"].toString(), last, email, body["mobile"].toString());
    // Every new demo user finds one answered ticket, so the support screens have a conversation to show.
    if (!m_welcome.isEmpty())
        addSeedTicket(id, m_welcome);
    return json(200, contactJson(m_contacts[id]));
}

DeskReply HelpDesk::createTicket(const QJsonObject &body)
{
    const QString contactId = body["contactId"].toString();
    if (!m_contacts.contains(contactId))
        return invalidField(QStringLiteral("contactId"));
    if (body["departmentId"].toString() != m_departmentId)
        return invalidField(QStringLiteral("departmentId"));
    const QString subject = body["subject"].toString();
    if (subject.trimmed().isEmpty())
        return invalidField(QStringLiteral("subject"));
    // Starts after all the checks, so a refused request uses up neither an id nor a ticket number.
    Ticket t;
    t.id = nextId();
    t.number = QString::number(m_nextNumber++);
    t.contactId = contactId;
    t.departmentId = m_departmentId;
    t.subject = subject;
    t.description = body["description"].toString();
    t.status = QStringLiteral("Open");
    t.created = t.modified = QDateTime::currentDateTimeUtc();
    m_tickets.insert(t.id, t);
    m_ticketOrder.append(t.id);
    return json(200, ticketJson(t, true));
}

// The ticket is a reference into the shared table, so the entry is added in place and needs no
// second insert.
DeskReply HelpDesk::addComment(Ticket &t, const QJsonObject &body)
{
    const QString content = body["content"].toString();
    if (content.isEmpty())
        return invalidField(QStringLiteral("content"));
    Entry e;
    e.id = nextId();
    e.type = QStringLiteral("comment");
    e.content = content;
    // Comments sent through the API belong to the integration user, whichever customer wrote them,
    // and the content is stored as received.
    e.author = m_apiUser;
    e.time = QDateTime::currentDateTimeUtc();
    t.entries.append(e);
    // Takes the entry's own time instead of reading the clock again, so the ticket and its newest
    // comment show the same moment.
    t.modified = e.time;
    return json(200, entryJson(e));
}

} // namespace tvxdemo
