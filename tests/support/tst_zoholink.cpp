/*
 * Runs a help-desk REST client against a local test server and checks both ends of each call: the
 * request that arrived, and the result and log lines that came back. A shared table ties each
 * operation to the request it must send, and most tests pick a row from it by name, register a
 * reply for that row's method and path, make the call and compare. The server address and
 * credentials reach the client through the settings singleton, so they are written before a client
 * is built. The environment and server are made anew for each test row, because request counts and
 * captured log lines are compared exactly.
 */
#include "Log.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestServer.h"
#include "ZohoLink.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <optional>

using namespace tvx;

namespace {

// These three values go into the settings before each row and are compared with what the server
// receives. The department id is also written out inside the expected CreateTicket bodies below,
// so the two must change together.
const QString token = QStringLiteral("5f0c2a9e7b1d4c3a8e6f9b2d1a0c7e4f");
const QString orgId = QStringLiteral("123456789");
const QString departmentId = QStringLiteral("148000000000690700");

// The ten operations with fixed arguments and the exact request each must send.
struct Operation
{
    // Serves as both lookup key and test row label, so it must be unique. Rows for a special case
    // add words to the plain operation name, as in "AddComment without ticket".
    const char *name;
    QByteArray method;
    // The path as the server records it, without the query. Together with the method it is also
    // the key under which the tests register the reply.
    QByteArray path;
    QByteArray query;
    // Compared byte for byte, so key order and spacing count: lastName must come before firstName,
    // although the call takes the first name first.
    QByteArray body;
    // False where the lambda returns an empty string of its own. The tests then look at the log
    // instead of the result.
    bool hasResult;
    std::function<QString(ZohoLink &)> call;
};

// Built on the first call and kept until the program ends, so references to its entries stay valid
// for the tests that hold them.
const QList<Operation> &operations()
{
    static const QList<Operation> ops{
        {"CreateContact", "POST", "/api/v1/contacts", "",
         R"({"lastName":"Lee","firstName":"Ana","email":"ana@example.com","mobile":"+44 151 000"})", true,
         [](ZohoLink &z) { return z.CreateContact("Ana", "Lee", "ana@example.com", "+44 151 000"); }},
        {"CreateTicket", "POST", "/api/v1/tickets", "",
         R"({"contactId":"1480001","departmentId":"148000000000690700","subject":"Pump leak","description":"It leaks."})",
         false,
         [](ZohoLink &z) {
             // The arguments are subject, description and contact, while the expected body starts
             // with the contact and has the department from the settings as its second key.
             z.CreateTicket("Pump leak", "It leaks.", "1480001");
             return QString();
         }},
        {"CreateTicket without contact", "POST", "/api/v1/tickets", "",
         R"({"contactId":"","departmentId":"148000000000690700","subject":"Pump leak","description":"It leaks."})",
         false,
         [](ZohoLink &z) {
             // An empty contact id is still sent, as an empty string: the key is not dropped and
             // the call is not refused.
             z.CreateTicket("Pump leak", "It leaks.", "");
             return QString();
         }},
        {"GetAllTickets", "GET", "/api/v1/tickets", "sortBy=dueDate&limit=15", "", false,
         [](ZohoLink &z) {
             // The call takes no arguments, so the sort key and the limit of 15 in the expected
             // query come from the client itself.
             z.GetAllTickets();
             return QString();
         }},
        {"GetTicketsByUser", "GET", "/api/v1/contacts/1480001/tickets", "include=departments,team,assignee", "", true,
         [](ZohoLink &z) { return z.GetTicketsByUser("1480001"); }},
        {"GetTicketDetails", "GET", "/api/v1/tickets/2001", "include=contacts,products", "", true,
         [](ZohoLink &z) { return z.GetTicketDetails("2001"); }},
        {"GetTicketConversations", "GET", "/api/v1/tickets/2001/conversations", "", "", true,
         [](ZohoLink &z) { return z.GetTicketConversations("2001"); }},
        {"GetConversationDetails", "GET", "/api/v1/tickets/2001/threads/3001", "include=plainText", "", true,
         [](ZohoLink &z) { return z.GetConversationDetails("2001", "3001"); }},
        // Only the first id is guarded: an empty thread id leaves an empty segment.
        {"GetConversationDetails without thread", "GET", "/api/v1/tickets/2001/threads/", "include=plainText", "",
         true, [](ZohoLink &z) { return z.GetConversationDetails("2001", ""); }},
        {"GetCommentDetails", "GET", "/api/v1/tickets/2001/comments/4001", "include=mentions", "", true,
         [](ZohoLink &z) { return z.GetCommentDetails("2001", "4001"); }},
        {"AddComment", "POST", "/api/v1/tickets/2001/comments", "",
         R"({"content":"# <b>Ana Lee </b> said: hi","contentType":"html","isPublic":"true"})", true,
         [](ZohoLink &z) { return z.AddComment("2001", "# <b>Ana Lee </b> said: hi"); }},
        // Operations with a body have no id guard.
        {"AddComment without ticket", "POST", "/api/v1/tickets//comments", "",
         R"({"content":"hi","contentType":"html","isPublic":"true"})", true,
         [](ZohoLink &z) { return z.AddComment("", "hi"); }},
        {"UpdateTicket", "PUT", "/api/v1/tickets/2001", "", R"({"description":"New text"})", false,
         [](ZohoLink &z) {
             // The new text comes first and the ticket id second. Both are strings, so swapping
             // them would compile and only show up in the path and body.
             z.UpdateTicket("New text", "2001");
             return QString();
         }},
    };
    return ops;
}

// Finds a row by its exact, case-sensitive name. The outcome tests name their operations as plain
// strings, so renaming a table entry means changing those too.
const Operation &operation(const QString &name)
{
    for (const Operation &op : operations())
        if (name == QLatin1String(op.name))
            return op;
    // Ends the whole test run on an unknown name. It does not return, which is why no value
    // follows it.
    qFatal("no operation %s", qPrintable(name));
}

} // namespace

class TestZohoLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requestPerOperation_data();
    void requestPerOperation();
    void idGuard_data();
    void idGuard();
    void statusOutcome_data();
    void statusOutcome();
    void noAnswer_data();
    void noAnswer();
    void silentServerTimesOut();
    void bodyEscaping_data();
    void bodyEscaping();
    void idsStayOneSegment_data();
    void idsStayOneSegment();
    void tokenNeverLogged();

private:
    // Points clients at another server. Callers do this before constructing the link or before the
    // next call, so that the new address is in place when a request is made.
    void useHost(const QString &host) { Settings::instance().set(QStringLiteral("DeskApiHost"), host); }

    // Held as optionals so that init() can build new ones and cleanup() can destroy them for each
    // row, while the test object itself lives through the whole run.
    std::optional<test::TempEnv> m_env;
    std::optional<test::TestServer> m_server;
};

// Qt Test calls this before each data row, not just once per test function. The server must exist
// before its address can be stored, and the settings must be filled before a test builds its link.
void TestZohoLink::init()
{
    m_env.emplace();
    m_server.emplace();
    Settings &s = Settings::instance();
    useHost(m_server->url());
    s.set(QStringLiteral("auth_token"), token);
    s.set(QStringLiteral("org_id"), orgId);
    s.set(QStringLiteral("DeskDepartmentId"), departmentId);
    // Without redaction a token written by the client shows in the capture.
    Log::clearSecrets();
}

// Takes things down in the reverse order of init(), so the server is gone before the environment
// it ran in. It also runs after a failed comparison has left the test early.
void TestZohoLink::cleanup()
{
    m_server.reset();
    m_env.reset();
}

void TestZohoLink::requestPerOperation_data()
{
    QTest::addColumn<QString>("op");
    for (const Operation &op : operations())
        QTest::newRow(op.name) << QString::fromLatin1(op.name);
}

void TestZohoLink::requestPerOperation()
{
    QFETCH(QString, op);
    const Operation &o = operation(op);
    const QByteArray answer = R"({"id":"1480001","data":[]})";
    m_server->on(o.method, o.path, test::TestServer::json(answer));

    ZohoLink link;
    // Checked straight after construction and before any call: the constructor itself must have
    // read the credentials from the settings.
    QCOMPARE(link.auth_token, token);
    QCOMPARE(link.org_id, orgId);
    const QString result = o.call(link);

    const auto requests = m_server->requests();
    // Exactly one request: a retry or an extra lookup by the client would fail here.
    QCOMPARE(requests.size(), 1);
    const auto &r = requests.first();
    QCOMPARE(r.method, o.method);
    QCOMPARE(r.path, o.path);
    QCOMPARE(r.query, o.query);
    QCOMPARE(r.body, o.body);
    // Counted by hand because a lookup by name returns a single value and would not reveal a
    // header sent twice. Header names are compared without regard to case, as HTTP requires. GET
    // requests without a body must carry the header too.
    int contentTypes = 0;
    for (const auto &[name, value] : r.headers)
        contentTypes += name.compare("Content-Type", Qt::CaseInsensitive) == 0 ? 1 : 0;
    QCOMPARE(contentTypes, 1);
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(r.header("Authorization"), token.toUtf8());
    QCOMPARE(r.header("orgId"), orgId.toUtf8());
    // Rows without a body are left out, since such a request need not state a length.
    if (!o.body.isEmpty())
        QCOMPARE(r.header("Content-Length"), QByteArray::number(o.body.size()));

    // Answers are handed back, or only logged by the operations without a result.
    if (o.hasResult) {
        // The answer must come back unchanged as text, not parsed and written anew. Only the
        // status is logged in this case; in the other branch the 26-byte answer adds the line
        // "Response Body : 26 bytes".
        QCOMPARE(result, QString::fromUtf8(answer));
        QCOMPARE(Log::captured(), QStringList{"Response Code : 200"});
    } else {
        // By its size: help-desk answers carry customers' names and texts.
        QCOMPARE(Log::captured(),
                 (QStringList{"Response Code : 200", QStringLiteral("Response Body : %1 bytes").arg(answer.size())}));
    }
}

// Lists the operations that refuse an empty first id. They all read data by GET.
void TestZohoLink::idGuard_data()
{
    QTest::addColumn<QString>("op");
    QTest::newRow("GetTicketsByUser") << "GetTicketsByUser";
    QTest::newRow("GetTicketDetails") << "GetTicketDetails";
    QTest::newRow("GetTicketConversations") << "GetTicketConversations";
    QTest::newRow("GetConversationDetails") << "GetConversationDetails";
    QTest::newRow("GetCommentDetails") << "GetCommentDetails";
}

void TestZohoLink::idGuard()
{
    QFETCH(QString, op);
    // A table of its own, because the calls in the shared one have their ids fixed. Where there is
    // a second id it is filled in, so only the first can trigger the refusal. The keys must match
    // the row names: a missing key yields an empty std::function, and calling that throws.
    static const QHash<QString, std::function<QString(ZohoLink &)>> emptyFirstId{
        {"GetTicketsByUser", [](ZohoLink &z) { return z.GetTicketsByUser(""); }},
        {"GetTicketDetails", [](ZohoLink &z) { return z.GetTicketDetails(""); }},
        {"GetTicketConversations", [](ZohoLink &z) { return z.GetTicketConversations(""); }},
        {"GetConversationDetails", [](ZohoLink &z) { return z.GetConversationDetails("", "3001"); }},
        {"GetCommentDetails", [](ZohoLink &z) { return z.GetCommentDetails("", "4001"); }},
    };
    ZohoLink link;
    QCOMPARE(emptyFirstId.value(op)(link), QStringLiteral("error"));
    // The refusal must happen before anything is sent, and all five operations log the same line.
    QVERIFY(m_server->requests().isEmpty());
    QCOMPARE(Log::captured(), QStringList{"ERROR : Ticket ID is missing"});
}

// Each row gives an operation, the status and body to answer with, and the result and complete log
// expected. Success statuses other than 200 do not hand the body back: creating a contact or
// adding a comment then gives "error", while the two list lookups give an empty string.
void TestZohoLink::statusOutcome_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log");

    const QByteArray created = R"({"id":"1480001"})";
    const QByteArray notFound = R"({"errorCode":"URL_NOT_FOUND","message":"The URL is invalid"})";
    // A failure writes two log entries: one with the status that ends after "Response Message : ",
    // and one with the summary. The 60-byte body here gives "60 bytes, errorCode URL_NOT_FOUND".
    const QStringList failed404{"Request failed, Response Code : 404 \nResponse Message : ",
                                QStringLiteral("%1 bytes, errorCode URL_NOT_FOUND").arg(notFound.size())};
    // An error answer that echoes what was sent: its size and error code only.
    const QByteArray echoed = R"({"errorCode":"INVALID_DATA","message":"ann@example.com, +44 7700 900123: taken"})";

    QTest::newRow("contact 201") << "CreateContact" << 201 << created << "error"
                                 << QStringList{"Response Code : 201"};
    QTest::newRow("comment 201") << "AddComment" << 201 << created << "error" << QStringList{"Response Code : 201"};
    QTest::newRow("conversations 204") << "GetTicketConversations" << 204 << QByteArray() << ""
                                       << QStringList{"Response Code : 204"};
    QTest::newRow("tickets of contact 202") << "GetTicketsByUser" << 202 << created << ""
                                            << QStringList{"Response Code : 202"};
    // No result to give: the answer of another success status is not even logged.
    QTest::newRow("ticket 201") << "CreateTicket" << 201 << created << "" << QStringList{"Response Code : 201"};

    QTest::newRow("details 404") << "GetTicketDetails" << 404 << notFound << "error" << failed404;
    QTest::newRow("contact 422, echoed") << "CreateContact" << 422 << echoed << "error"
                                         << QStringList{"Request failed, Response Code : 422 \nResponse Message : ",
                                                        QStringLiteral("%1 bytes, errorCode INVALID_DATA").arg(echoed.size())};
    // A body that is not JSON has no error code to show, so only its length is logged. The 29
    // bytes are the length of this text, and the address in it must not appear.
    QTest::newRow("contact 422, text") << "CreateContact" << 422 << QByteArray("invalid email ann@example.com") << "error"
                                       << QStringList{"Request failed, Response Code : 422 \nResponse Message : ",
                                                      "29 bytes"};
    // Valid JSON without an errorCode is summed up in the same way, by size alone.
    QTest::newRow("update 401") << "UpdateTicket" << 401 << QByteArray("{}") << ""
                                << QStringList{"Request failed, Response Code : 401 \nResponse Message : ", "2 bytes"};
    QTest::newRow("comment 500, empty body") << "AddComment" << 500 << QByteArray() << "error"
                                             << QStringList{"Request failed, Response Code : 500 \nResponse Message : ",
                                                            "0 bytes"};
    // A redirect without an address gives nothing usable either.
    QTest::newRow("details 302") << "GetTicketDetails" << 302 << QByteArray() << "error"
                                 << QStringList{"Request failed, Response Code : 302 \nResponse Message : ", "0 bytes"};
}

void TestZohoLink::statusOutcome()
{
    QFETCH(QString, op);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, result);
    QFETCH(QStringList, log);

    const Operation &o = operation(op);
    m_server->on(o.method, o.path, test::TestServer::json(answer, status));
    ZohoLink link;
    QCOMPARE(o.call(link), result);
    QCOMPARE(Log::captured(), log);
}

void TestZohoLink::noAnswer_data() { requestPerOperation_data(); }

void TestZohoLink::noAnswer()
{
    QFETCH(QString, op);
    const Operation &o = operation(op);
    // Replaces the address stored by init() before the link is built, so the connection is refused
    // instead of answered.
    useHost(test::TestServer::closedUrl(QString()));
    ZohoLink link;
    const QString result = o.call(link);
    // For the other operations the lambda returns its own empty string, which would prove nothing
    // about the client.
    if (o.hasResult)
        QCOMPARE(result, QStringLiteral("error"));
    const QStringList log = Log::captured();
    QCOMPARE(log.size(), 1);
    // Only the start is compared, because the rest is the network error text, which can differ
    // between platforms and Qt versions.
    QVERIFY2(log.first().startsWith("Request failed : "), qPrintable(log.first()));
}

void TestZohoLink::silentServerTimesOut()
{
    // Shortens the client's wait to one second. It is set before the link is built, and init() has
    // already run, so it applies to this test alone.
    Settings::instance().set(QStringLiteral("BlockingTimeoutSeconds"), QStringLiteral("1"));
    test::TestServer::Reply silent;
    // The server accepts the request but does not answer, so only the client's own timeout can end
    // the call.
    silent.never = true;
    m_server->on("GET", "/api/v1/tickets/2001", silent);

    ZohoLink link;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link.GetTicketDetails("2001"), QStringLiteral("error"));
    // The bound is well above the one-second timeout to allow for slow machines, yet low enough to
    // show that the setting was used.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(Log::captured().size(), 1);
    QVERIFY(Log::captured().first().startsWith("Request failed : "));
}

void TestZohoLink::bodyEscaping_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("written");

    // The expected side is a raw string, so each backslash in it is a real byte of the JSON text.
    // In the line break row the input holds real control characters, while the expected text holds
    // a backslash followed by a letter.
    QTest::newRow("quotes") << R"(He said "stop")" << QByteArray(R"(He said \"stop\")");
    QTest::newRow("backslashes") << R"(C:\tank\new)" << QByteArray(R"(C:\\tank\\new)");
    QTest::newRow("line breaks and tab") << "one\ntwo\r\nthree\tend" << QByteArray(R"(one\ntwo\r\nthree\tend)");
    QTest::newRow("control character") << QString("bell\x07") << QByteArray(R"(bell\u0007)");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Grüße – 日本") << QByteArray("Grüße – 日本");
    QTest::newRow("markup") << "# <b>Ana</b> said: a/b & c" << QByteArray("# <b>Ana</b> said: a/b & c");
}

void TestZohoLink::bodyEscaping()
{
    QFETCH(QString, content);
    QFETCH(QByteArray, written);
    m_server->on("POST", "/api/v1/tickets/2001/comments", test::TestServer::json("{}"));

    ZohoLink link;
    link.AddComment("2001", content);

    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    const QByteArray body = requests.first().body;
    // The first piece ends with the opening quote of the content value and the last begins with
    // its closing quote, so the row's text is all that lies between them.
    QCOMPARE(body, R"({"content":")" + written + R"(","contentType":"html","isPublic":"true"})");
    // The length must count bytes, not characters: the non-ASCII row has 10 characters but takes
    // 18 bytes in UTF-8.
    QCOMPARE(requests.first().header("Content-Length"), QByteArray::number(body.size()));
    // The service reads back exactly what was typed.
    QCOMPARE(QJsonDocument::fromJson(body).object().value("content").toString(), content);
}

void TestZohoLink::idsStayOneSegment_data()
{
    QTest::addColumn<QString>("ticketId");
    QTest::addColumn<QString>("commentId");

    // Without escaping, the dot segments would be resolved and the request would reach
    // /api/v1/contacts/comments/4001, a different resource.
    QTest::newRow("slashes") << "2001/../../contacts" << "4001";
    QTest::newRow("dot dot") << ".." << "..";
    QTest::newRow("single dot") << "." << "4001";
    // An unescaped question mark would end the path at 2001 and turn the rest into query
    // parameters. An unescaped hash, in the next row, would start a fragment, which is not sent to
    // the server at all.
    QTest::newRow("query") << "2001?include=secrets" << "4001?x=1&y=2";
    QTest::newRow("fragment") << "2001#top" << "4001#x";
    // The percent sign must itself be escaped, giving 40%252F01 on the wire. Sent as it stands,
    // %2F would be decoded into a slash and split the id.
    QTest::newRow("blank and percent") << "20 01" << "40%2F01";
}

// The recorded path is the server's decoded one: each id must come back whole,
// in its own place, and the query must be the operation's own.
void TestZohoLink::idsStayOneSegment()
{
    QFETCH(QString, ticketId);
    QFETCH(QString, commentId);
    ZohoLink link;
    // The two calls cover an id in the middle of the path and one at its end. No reply is
    // registered and the results are ignored, as only the recorded requests matter here.
    link.GetCommentDetails(ticketId, commentId);
    link.AddComment(ticketId, "hi");

    const auto requests = m_server->requests();
    // Both calls must really be sent: ids made only of dots are escaped, not refused.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).path, ("/api/v1/tickets/" + ticketId + "/comments/" + commentId).toUtf8());
    QCOMPARE(requests.at(0).query, QByteArray("include=mentions"));
    QCOMPARE(requests.at(1).path, ("/api/v1/tickets/" + ticketId + "/comments").toUtf8());
    QCOMPARE(requests.at(1).query, QByteArray());
}

void TestZohoLink::tokenNeverLogged()
{
    ZohoLink link;
    // The three statuses take the client through its different log outputs: a full success,
    // another success status and a failure with a summary. The closed address further down adds
    // the connection error text.
    for (const int status : {200, 201, 404}) {
        for (const Operation &o : operations())
            m_server->on(o.method, o.path, test::TestServer::json(R"({"id":"1"})", status));
        for (const Operation &o : operations())
            o.call(link);
    }
    useHost(test::TestServer::closedUrl(QString()));
    for (const Operation &o : operations())
        o.call(link);

    const QStringList log = Log::captured();
    // Guards against passing on an empty log. Each call writes at least one line, so four rounds
    // of the 13 table rows give at least 52, above the limit of 39.
    QVERIFY(log.size() > 3 * operations().size());
    for (const QString &line : log)
        QVERIFY2(!line.contains(token), qPrintable(line));
}

// Starts a QCoreApplication, which gives the network code an event loop without needing a display.
// The moc output is included after it because the Q_OBJECT class is defined in a source file, not
// a header.
QTEST_GUILESS_MAIN(TestZohoLink)
#include "tst_zoholink.moc"
