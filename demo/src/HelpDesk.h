#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

namespace tvxdemo {

struct DeskReply
{
    int status = 200;
    QByteArray body;
};

// The help desk's REST API v1 as far as the app uses it: contacts, tickets,
// conversations of comments and e-mail threads. State lives in memory for the
// life of the process; requests may come from several server threads.
class HelpDesk
{
public:
    HelpDesk(const QString &authToken, const QString &orgId, const QString &departmentId);

    // Takes the staff and the welcome ticket from the data file's object.
    // The contacts and tickets come from `stateFile` when it holds a saved
    // state, else from the data file; every change is saved there again.
    // An empty `stateFile` keeps everything in memory only.
    void seed(const QJsonObject &data, const QString &stateFile = QString());

    // One request. `path` without the query; `query` as decoded pairs.
    DeskReply handle(const QString &method, const QString &path, const QHash<QString, QString> &query,
                     const QString &authorization, const QString &orgIdHeader, const QByteArray &body);

    // For tests: the id of the seeded contact with this e-mail address.
    QString contactIdByEmail(const QString &email) const;

private:
    struct Person
    {
        QString name, email, roleName, type;
    };
    struct Contact
    {
        QString id, firstName, lastName, email, mobile;
        QDateTime created;
    };
    struct Entry
    {
        QString id, type; // "comment" or "thread"
        QString content;  // html for comments and threads
        QString plainText;
        Person author;
        QString direction;
        QDateTime time;
    };
    struct Ticket
    {
        QString id, number, contactId, departmentId, subject, description, status;
        QDateTime created, modified;
        QList<Entry> entries;
    };

    QString nextId();
    QString addContact(const QString &first, const QString &last, const QString &email, const QString &mobile);
    void addSeedTicket(const QString &contactId, const QJsonObject &t);
    QJsonObject contactJson(const Contact &c) const;
    QJsonObject ticketJson(const Ticket &t, bool details) const;
    QJsonObject entryJson(const Entry &e) const;
    static QJsonObject personJson(const Person &p);
    Ticket *ticket(const QString &id);
    bool loadState();
    void saveState() const;
    static QJsonObject personState(const Person &p);
    static Person personFromState(const QJsonValue &v);

    DeskReply route(const QString &method, const QStringList &parts, const QHash<QString, QString> &query,
                    const QJsonObject &bodyObject);
    DeskReply listContactTickets(const QString &contactId);
    DeskReply createContact(const QJsonObject &body);
    DeskReply createTicket(const QJsonObject &body);
    DeskReply addComment(Ticket &t, const QJsonObject &body);

    const QString m_token, m_orgId, m_departmentId;
    mutable std::mutex m_mutex;
    qint64 m_nextId = 408765000000010001;
    int m_nextNumber = 1201;
    QDateTime m_clock; // seeded entries are spaced out from here
    QHash<QString, Contact> m_contacts;
    QList<QString> m_contactOrder;
    QHash<QString, Ticket> m_tickets;
    QList<QString> m_ticketOrder;
    QList<Person> m_agents;
    Person m_apiUser; // the integration user whose token the app sends
    QJsonObject m_welcome;
    QString m_stateFile;
};

} // namespace tvxdemo
