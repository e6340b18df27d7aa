/*
 * Drives the support-ticket screen from outside and checks three things: what it shows, what it
 * sends to a scripted HTTP server on loopback, and what it logs. The screen tests build a
 * ScreenEnv and then a Desk, script the answers, open the screen through openTickets() and step
 * frames by hand until a panel, label or row reaches the awaited state. The order matters: the
 * Desk writes the server's address into the shared settings, so it has to exist before the screen
 * sends its first request. Going offline means overwriting that same setting with a closed address
 * in mid-test. The last table calls plainFormatting() directly and needs neither screen nor
 * server.
 */
#include "AppManager.h"
#include "Background.h"
#include "CommentListItem.h"
#include "ContactSupportSceneManager.h"
#include "Controller.h"
#include "FrameLoop.h"
#include "LocalizationFilesManager.h"
#include "Lookup.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "RichTextFilter.h"
#include "Screens.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestServer.h"
#include "TicketConversationManager.h"
#include "TicketListItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// The same id is written out three times: as bytes, as a QString and inside kListPath. They have
// to change together, because the registration test gets this id back from the server and then
// expects the list at kListPath.
const QByteArray kContact = "1480001";
const QString kContactId = QStringLiteral("1480001");
const QByteArray kListPath = "/api/v1/contacts/1480001/tickets";

QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Looks the manager up afresh at each call, because opening another screen ends the old one. The
// result is null while the tickets screen is closed, which closedScreenReceivesNothing() relies
// on. Don't keep the pointer across env.openScreen().
ContactSupportSceneManager *scene()
{
    return findComponent<ContactSupportSceneManager>(QStringLiteral("SceneManager"));
}

// Reads the subjects from the row labels and not from the ticket data, so a comparison covers what
// the user sees, and in which order. With no screen open the result is an empty list, the same as
// for a screen without tickets.
QStringList rowSubjects()
{
    QStringList out;
    if (auto *s = scene())
        for (const auto &row : std::as_const(s->MyTickets))
            if (row)
                out.append(row->txtSubject.text());
    return out;
}

// Lists the entries of the open conversation in display order. The manager's MyTickets holds
// CommentListItem entries here, unlike the member of that name in the scene, which holds ticket
// rows. Without a screen or a conversation manager the result is empty.
QList<CommentListItem *> entries()
{
    QList<CommentListItem *> out;
    if (auto *s = scene(); s && s->m_convManager)
        for (const auto &e : std::as_const(s->m_convManager->MyTickets))
            if (e)
                out.append(e);
    return out;
}

// Which of the two templates an entry was placed from.
QString templateOf(CommentListItem *item)
{
    // The side is read from the placed item's "mine" property. An entry with no placed item, or an
    // item without that property, also comes out as "agent", so only the answer "user" proves that
    // an item was placed.
    const QQuickItem *placed = placedItemOf(item);
    return placed && placed->property("mine").toBool() ? QStringLiteral("user") : QStringLiteral("agent");
}

// A help desk on loopback: the user's ticket list and any number of scripted answers.
struct Desk
{
    TestServer server;
    Desk()
    {
        // The server is a member, so it is already constructed when this body asks for its
        // address.
        Settings::instance().set("DeskApiHost", server.url());
        // raisingATicket() expects this same value as departmentId in the posted ticket.
        Settings::instance().set("DeskDepartmentId", "148000000000690700");
    }
    // Takes raw bytes, so that a test can also script an answer that isn't valid JSON. Tests call
    // it again midway to change what the next fetch brings.
    void list(const QByteArray &body, int status = 200) { server.get(kListPath, TestServer::json(body, status)); }
    void answer(const QByteArray &path, const QJsonObject &o, int delayMs = 0)
    {
        // Two different functions share a name here: the inner json() is the serializer at the top
        // of this file, the outer one wraps the bytes into a server reply.
        TestServer::Reply r = TestServer::json(json(o));
        r.delayMs = delayMs;
        server.get(path, r);
    }
    // Gives "METHOD path" in order of arrival, which lets one comparison check both the set of
    // requests and their sequence. The query string is not included and has to be checked
    // separately.
    QByteArrayList paths() const
    {
        QByteArrayList out;
        for (const auto &r : server.requests())
            out.append(r.method + ' ' + r.path);
        return out;
    }
};

// The long-lived object with a registered user, then the support screen.
bool openTickets(ScreenEnv &env, const QString &contactId = QString::fromLatin1(kContact))
{
    // The holder screen comes first because it brings the AppManager that find() returns. The
    // user's data is then filled in before the tickets screen opens, since that screen decides at
    // once between fetching a list and offering registration.
    if (!env.openScreen("FixtureSupportHolder"))
        return false;
    stepFrames(1);
    AppManager *app = AppManager::find();
    if (!app)
        return false;
    app->m_user.m_userFirstName = "Alex";
    app->m_user.m_userLastName = "Morgan";
    app->m_user.m_userEmail = "alex@example.com";
    // An empty id stands for a user who never registered: no list is requested and the
    // registration form is shown.
    app->m_user.m_userZohoID = contactId;
    // The call to scene() turns a screen that opened without its manager into a plain false, so
    // callers can use the pointer after checking this result.
    return env.openScreen("TicketsScreen") && scene();
}

bool listLoaded()
{
    // True as soon as the loading panel is off. That means settled, not successful: it also holds
    // after a failed fetch, and for a user without a contact id, for whom no fetch starts. Callers
    // check the rows or the message afterwards.
    return stepUntil([] { return scene() && !scene()->pnListLoading.isActive(); }, 4000);
}

// Builds the object that serves both as "commenter" of a comment and as "author" of a thread.
QJsonObject person(const QString &name, const QString &email, const QString &role = "Engineer")
{
    return QJsonObject{{"name", name}, {"email", email}, {"roleName", role}};
}

// What one conversation entry shows: its side, text, author line and height raise.
struct Expected
{
    // Compared with the result of templateOf(), so it has to be "user" or "agent".
    const char *side;
    QString text;
    QString author;
    double raise;
};

// An entry as a mail client writes it. (Not a raw string: moc reads "//" in one as a comment.)
const QString kHtmlEntry = "<p style=\"color:red\">Use <strong>two</strong> coats<img src=\"http:/"
                           "/127.0.0.1:1/x.png\"><a href=\"http:/" "/x.example\">here</a><script>alert(1)</script></p>";

// These two lie on either side of the length at which an entry grows: 100 characters give a height
// raise of 0, 101 give 100. Different letters make a mix-up of the two entries visible.
const QString kLong100 = QString(100, QLatin1Char('x'));
const QString kLong101 = QString(101, QLatin1Char('y'));

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data fills the
// table for the slot of the same name without that ending, which then runs once per row and reads
// its columns with QFETCH.
class TestTickets : public QObject
{
    Q_OBJECT
private slots:
    // The status and body are what the server answers; the rows and message are what the screen
    // must then show. An empty message also means that the message label has to be switched off.
    void ticketListAndWhatTheUserIsTold_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contactId");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        // The second subject contains markup on purpose: the label has to give back the same
        // characters.
        const QByteArray two = R"({"data":[{"id":"11","subject":"Pump leak"},{"id":"12","subject":"Coating <b>choice</b>"}]})";
        QTest::newRow("two tickets, in order") << 200 << two << kContactId << QStringList{"Pump leak", "Coating <b>choice</b>"} << "";
        QTest::newRow("empty list") << 200 << QByteArray(R"({"data":[]})") << kContactId << QStringList{}
                                    << "You have no support tickets yet.";
        // A 204 without a body counts as an empty list, whereas a 200 whose body can't be parsed,
        // as in "not JSON" below, counts as a failed fetch.
        QTest::newRow("no content") << 204 << QByteArray() << kContactId << QStringList{} << "You have no support tickets yet.";
        QTest::newRow("failure") << 500 << QByteArray("{}") << kContactId << QStringList{}
                                 << "Your tickets could not be fetched. Check your internet connection and try again.";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << kContactId << QStringList{}
                                  << "Your tickets could not be fetched. Check your internet connection and try again.";
        // The scripted answer would give two rows if it were asked for, so the empty row list
        // shows that an unregistered user's screen doesn't fetch.
        QTest::newRow("never registered") << 200 << two << QString() << QStringList{}
                                          << "Register for support below to raise tickets and read our engineers' answers.";
    }
    void ticketListAndWhatTheUserIsTold()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contactId);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        ScreenEnv env;
        Desk desk;
        // Built by hand instead of through desk.list(), because the reply needs a delay. It keeps
        // the loading panel up while five frames are stepped and checked below.
        TestServer::Reply reply = TestServer::json(body, status);
        reply.delayMs = 300;
        desk.server.get(kListPath, reply);
        QVERIFY(openTickets(env, contactId));
        QVERIFY2(Controller::bindingErrors().isEmpty(), qPrintable(Controller::bindingErrors().join('\n')));
        if (!contactId.isEmpty()) {
            // The screen keeps drawing while the help desk answers.
            const quint64 before = FrameLoop::instance().frameNumber();
            stepFrames(5);
            QCOMPARE(FrameLoop::instance().frameNumber(), before + 5);
            QVERIFY(scene()->pnListLoading.isActive());
        }
        QVERIFY(listLoaded());
        QCOMPARE(rowSubjects(), rows);
        QCOMPARE(scene()->txtTicketsMessage.text(), message);
        QCOMPARE(scene()->txtTicketsMessage.isActive(), !message.isEmpty());
        // One request for a contact and none without: opening the screen must not fetch the list
        // twice.
        QCOMPARE(desk.server.count(kListPath), contactId.isEmpty() ? 0 : 1);
        if (contactId.isEmpty())
            QVERIFY(Log::contains("ERROR : Ticket ID is missing"));
        // Without a contact the screen offers its registration form instead of a new ticket.
        QCOMPARE(scene()->pnRegistration.isActive(), contactId.isEmpty());
        QCOMPARE(scene()->btnNewTicket.isActive(), !contactId.isEmpty());
    }

    // "posted" says whether the request reached the server, "raised" whether a ticket came of it.
    // They differ when the help desk refuses or answers without naming a ticket: posted is true
    // and raised is false. Offline both are false, since the server sees nothing.
    void raisingATicket_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("contactId");
        QTest::addColumn<int>("postStatus"); // 0: the help desk cannot be reached
        QTest::addColumn<QByteArray>("postAnswer");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<QString>("message"); // in the sheet when kept, above the list when raised
        // Most rows use this good answer even where no ticket may result. A ticket sent or
        // accepted by mistake would then go through and fail the checks, rather than being hidden
        // by a bad answer.
        const QByteArray made = R"({"id":"13","subject":"Pump leak"})";
        const QString notSent = "Your ticket could not be sent. Check your internet connection and try again.";
        QTest::newRow("subject of 2") << "ab" << "It leaks." << kContactId << 200 << made << "txtTicketSubject is Needed"
                                      << false << false << "The subject needs at least 3 characters.";
        // The subject has exactly 3 characters and passes, so it is the 2-character body that
        // stops this ticket.
        QTest::newRow("body of 2") << "abc" << "ab" << kContactId << 200 << made << "txtTicketBody is Needed" << false
                                   << false << "The message needs at least 3 characters.";
        // The quotes and the line break in the body have to survive JSON encoding, which the test
        // checks by parsing the posted body again.
        QTest::newRow("raised") << "Pump leak" << "abc \"quoted\"\nnext" << kContactId << 200 << made
                                << "Response Code : 200" << true << true
                                << "Your ticket was sent. Our engineers will answer it here.";
        // The id arrives as a number and the subject is missing. The new row must still have the
        // id "13" as text, and take its subject from what the user typed.
        QTest::newRow("numeric id, no subject in the answer") << "Pump leak" << "It leaks." << kContactId << 200
                                                              << QByteArray(R"({"id":13})") << "Response Code : 200"
                                                              << true << true
                                                              << "Your ticket was sent. Our engineers will answer it here.";
        // The body names a valid ticket, but the 422 status decides: nothing is raised.
        QTest::newRow("help desk refuses") << "Pump leak" << "It leaks." << kContactId << 422 << made
                                           << "Request failed, Response Code : 422 \nResponse Message : " << true << false
                                           << notSent;
        QTest::newRow("offline") << "Pump leak" << "It leaks." << kContactId << 0 << QByteArray() << "Request failed : "
                                 << false << false << notSent;
        // A portal or a proxy answering for the help desk: 200, but no ticket.
        QTest::newRow("page instead of JSON") << "Pump leak" << "It leaks." << kContactId << 200
                                              << QByteArray("<html><body>Sign in</body></html>")
                                              << "Ticket not raised: the help desk's answer names no ticket" << true
                                              << false << notSent;
        QTest::newRow("empty body") << "Pump leak" << "It leaks." << kContactId << 200 << QByteArray()
                                    << "Ticket not raised: the help desk's answer names no ticket" << true << false
                                    << notSent;
        // A 200 status is not enough either. Without an id in the answer the ticket counts as not
        // sent, and the user's text is kept.
        QTest::newRow("error object") << "Pump leak" << "It leaks." << kContactId << 200
                                      << QByteArray(R"({"errorCode":"INVALID_DATA","message":"x"})")
                                      << "Ticket not raised: the help desk's answer names no ticket" << true << false
                                      << notSent;
        // The missing contact id is noticed before anything is sent, and the message tells the
        // user to register instead of blaming the connection.
        QTest::newRow("never registered") << "Pump leak" << "It leaks." << QString() << 200 << made
                                          << "Ticket not raised: no help-desk contact id" << false << false
                                          << "Register for support first: your ticket stays here until you send it.";
    }
    // Opens the sheet, fills it in and sends it, then checks the request and the screen. A raised
    // ticket closes and empties the sheet and puts a row on top; otherwise the sheet stays open
    // with its text and a reason.
    void raisingATicket()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, contactId);
        QFETCH(int, postStatus);
        QFETCH(QByteArray, postAnswer);
        QFETCH(QString, logLine);
        QFETCH(bool, posted);
        QFETCH(bool, raised);
        QFETCH(QString, message);
        ScreenEnv env;
        Desk desk;
        // The help desk does not list a new ticket at once.
        desk.list(R"({"data":[{"id":"11","subject":"Older ticket"}]})");
        // In the offline row the status is 0, but that reply is never asked for, since the host
        // setting is changed before the ticket is sent.
        desk.server.on("POST", "/api/v1/tickets", TestServer::json(postAnswer, postStatus));
        QVERIFY(openTickets(env, contactId));
        QVERIFY(listLoaded());
        // Drops the list fetch from the record, so that the count further down covers what sending
        // the ticket caused and nothing else.
        desk.server.clearRequests();
        // The host is swapped only after the list has loaded. That leaves the older ticket on
        // screen, and the test can check that a failed send doesn't disturb it.
        if (postStatus == 0)
            Settings::instance().set("DeskApiHost", TestServer::closedUrl(QString()));

        scene()->ShowCreateTicketScreen();
        QVERIFY(scene()->CreateTicketScreen.isActive());
        scene()->txtTicketSubject.setText(subject);
        scene()->txtTicketBody.setText(body);
        // The operation itself: without a contact the screen offers no "New ticket".
        scene()->PrepareTicket();
        // If the line never comes, the whole captured log is printed, which shows how far the
        // attempt got. The wait after it is for the Send button, which can be used again once the
        // attempt is over.
        QVERIFY2(stepUntil([&] { return Log::containsPart(logLine); }, 4000), qPrintable(Log::captured().join('\n')));
        QVERIFY(stepUntil([&] { return scene()->btnSendTicket.isInteractable(); }, 4000));
        // Two more frames give an unwanted follow-up request, such as a second list fetch, time to
        // show up in the count below.
        stepFrames(2);
        const QList<TestServer::Request> sent = desk.server.requests();
        QCOMPARE(sent.size(), posted ? 1 : 0); // the list is not fetched again
        if (posted) {
            QCOMPARE(sent[0].method + ' ' + sent[0].path, "POST /api/v1/tickets");
            // Compares whole objects: an additional or missing key fails as surely as a wrong
            // value, while the order of the keys doesn't matter.
            QCOMPARE(QJsonDocument::fromJson(sent[0].body).object(),
                     (QJsonObject{{"contactId", contactId}, {"departmentId", "148000000000690700"},
                                  {"subject", subject}, {"description", body}}));
        }
        QCOMPARE(scene()->CreateTicketScreen.isActive(), !raised);
        if (raised) {
            // Shown at once, first, although the help desk does not list it yet; the sheet starts empty again.
            QCOMPARE(rowSubjects(), (QStringList{subject, "Older ticket"}));
            QCOMPARE(scene()->MyTickets.value(0)->ticketData.id, "13");
            QCOMPARE(scene()->txtTicketsMessage.text(), message);
            QCOMPARE(scene()->txtTicketSubject.text(), QString());
            QCOMPARE(scene()->txtTicketBody.text(), QString());
        } else {
            // Kept in the sheet with the reason, to be sent again.
            QCOMPARE(scene()->txtTicketSheetMessage.text(), message);
            QVERIFY(scene()->txtTicketSheetMessage.isActive());
            QCOMPARE(scene()->txtTicketSubject.text(), subject);
            QCOMPARE(scene()->txtTicketBody.text(), body);
            // Without a contact the list was never fetched, so there is no older ticket to keep.
            QCOMPARE(rowSubjects(), contactId.isEmpty() ? QStringList{} : QStringList{"Older ticket"});
        }
    }

    // A ticket that failed is sent again from the same sheet, as typed.
    void ticketSentOnTheSecondTry()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[]})");
        // The first attempt reaches the server and is refused with 503, so this is a failure other
        // than being offline.
        desk.server.on("POST", "/api/v1/tickets", TestServer::json("{}", 503));
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        // Emits the button's own clicked signal instead of calling the scene's method, so the
        // connection between button and handler is tested too. invokeMethod() returns false for a
        // missing object or signal, which QVERIFY reports.
        QVERIFY(QMetaObject::invokeMethod(scene()->btnNewTicket.object(), "clicked"));
        scene()->txtTicketSubject.setText("Pump leak");
        scene()->txtTicketBody.setText("It leaks.");
        QVERIFY(QMetaObject::invokeMethod(scene()->btnSendTicket.object(), "clicked"));
        // The message label becoming active marks the end of the first attempt. Only after that
        // may the scripted answer be changed.
        QVERIFY(stepUntil([] { return scene()->txtTicketSheetMessage.isActive(); }, 4000));
        QVERIFY(scene()->CreateTicketScreen.isActive());

        desk.server.on("POST", "/api/v1/tickets", TestServer::json(R"({"id":"14","subject":"Pump leak"})"));
        QVERIFY(QMetaObject::invokeMethod(scene()->btnSendTicket.object(), "clicked"));
        QVERIFY(stepUntil([] { return !scene()->CreateTicketScreen.isActive(); }, 4000));
        QCOMPARE(rowSubjects(), QStringList{"Pump leak"});
        // The record was not cleared, so it also contains the list fetch; only the POSTs are
        // counted.
        int posts = 0;
        for (const auto &r : desk.server.requests())
            posts += r.method == "POST" ? 1 : 0;
        QCOMPARE(posts, 2);
        // The second POST is also the last request of all, so no list fetch followed it. Its
        // description shows that the text was sent again without being typed again.
        const QJsonObject last = QJsonDocument::fromJson(desk.server.requests().last().body).object();
        QCOMPARE(last.value("description").toString(), "It leaks.");
    }

    // A user without a help-desk contact registers on this screen, with the
    // checks and keys of the start-up form, and then sees their tickets.
    void registrationOnTheSupportScreen()
    {
        ScreenEnv env;
        Desk desk;
        // Scripted from the start but not requested until the user is registered: the check for 0
        // requests below confirms that opening the screen without a contact asks for nothing.
        desk.list(R"({"data":[{"id":"11","subject":"Welcome to support"}]})");
        // The id in this answer is the one in kListPath. The list can be found only if the screen
        // takes the new id over and uses it for its next request.
        desk.server.on("POST", "/api/v1/contacts", TestServer::json(R"({"id":"1480001","email":"alex@example.com"})"));
        QVERIFY(openTickets(env, QString()));
        QVERIFY(listLoaded());
        QVERIFY(scene()->pnRegistration.isActive());
        QVERIFY(!scene()->btnNewTicket.isActive());
        // What the user entered before is in the form.
        QCOMPARE(scene()->m_registration.txtFirstName.text(), "Alex");
        QCOMPARE(scene()->m_registration.txtEmail.text(), "alex@example.com");

        QObject *registerButton = scene()->m_registration.btnRegister.object();
        QVERIFY(registerButton);
        // Two letters are too few for a last name. The log line and the message are checked
        // without stepping a frame, so the check has to run within the click itself, before any
        // request.
        scene()->m_registration.txtLastName.setText("Mo");
        QVERIFY(QMetaObject::invokeMethod(registerButton, "clicked"));
        QVERIFY(Log::contains("Last Name is Needed"));
        QCOMPARE(scene()->m_registration.txtFormMessage.text(), "Please enter your last name.");
        QCOMPARE(desk.server.requests().size(), 0);

        scene()->m_registration.txtLastName.setText("Morgan");
        scene()->m_registration.txtPhone.setText("+44 151");
        QVERIFY(QMetaObject::invokeMethod(registerButton, "clicked"));
        // This row appears only at the end of the whole chain: contact created, its id taken over,
        // list fetched with that id. One wait therefore covers all the steps checked below.
        QVERIFY(stepUntil([] { return rowSubjects() == QStringList{"Welcome to support"}; }, 4000));
        QVERIFY(Log::contains("id 1480001"));
        PreferenceStore &prefs = PreferenceStore::instance();
        // The new id has to be in the stored preferences as well as in the running AppManager,
        // which is checked a few lines down.
        QCOMPARE(prefs.getString("userZohoID"), kContactId);
        QCOMPARE(prefs.getString("userLastName"), "Morgan");
        QCOMPARE(prefs.getString("userPhoneNumber"), "+44 151");
        QCOMPARE(AppManager::find()->m_user.m_userZohoID, kContactId);
        // The first request is the registration; the list fetch comes after it. The phone number
        // goes out under the key "mobile", with its space as typed.
        QCOMPARE(QJsonDocument::fromJson(desk.server.requests().value(0).body).object(),
                 (QJsonObject{{"lastName", "Morgan"}, {"firstName", "Alex"}, {"email", "alex@example.com"},
                              {"mobile", "+44 151"}}));
        QVERIFY(!scene()->pnRegistration.isActive());
        QVERIFY(scene()->btnNewTicket.isActive());
    }

    // The help desk gone mid-use: the list and an opened conversation keep
    // what they showed, and say why they did not change.
    void offlineKeepsWhatWasShown()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"},{"id":"12","subject":"Coating"}]})");
        desk.answer("/api/v1/tickets/11", QJsonObject{{"id", "11"}});
        // This entry has no content of its own. The text "Warm it up." can only come from the
        // separate request for comment c1.
        desk.answer("/api/v1/tickets/11/conversations",
                    QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "comment"}, {"id", "c1"},
                                                                {"commenter", person("Sofia Marin", "s@desk.example")}}}}});
        desk.answer("/api/v1/tickets/11/comments/c1", QJsonObject{{"content", "Warm it up."}});
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        scene()->MyTickets.value(0)->ShowDetails();
        // The loading panel is up as soon as a ticket is opened, so waiting for it to go off can't
        // succeed before the loading has run. It also goes off after a failure.
        QVERIFY(stepUntil([] { return !scene()->LoadingScreen.isActive(); }, 4000));
        QCOMPARE(entries().size(), 1);
        scene()->CloseConversation();

        Settings::instance().set("DeskApiHost", TestServer::closedUrl(QString()));
        scene()->ShowMyTickets();
        // After a good load with rows this label is off, so its coming on marks the end of the
        // failed refresh.
        QVERIFY(stepUntil([] { return scene()->txtTicketsMessage.isActive(); }, 4000));
        QCOMPARE(rowSubjects(), (QStringList{"Pump leak", "Coating"}));
        QCOMPARE(scene()->txtTicketsMessage.text(),
                 "Your tickets could not be refreshed: this is the list as last loaded. Check your internet connection.");

        scene()->MyTickets.value(0)->ShowDetails();
        QVERIFY(stepUntil([] { return !scene()->LoadingScreen.isActive(); }, 4000));
        // The pointer is used again after the conversation is closed and another ticket opened, so
        // this test depends on the screen keeping one manager for its conversations.
        TicketConversationManager *conv = scene()->m_convManager;
        QVERIFY(placedItemOf(conv)->isVisible());
        QCOMPARE(entries().size(), 1);
        QCOMPARE(entries().value(0)->entryText(), "Warm it up.");
        QCOMPARE(conv->txtConversationMessage.text(), "This conversation could not be refreshed: it shows what was "
                                                      "loaded before. Check your internet connection.");
        scene()->CloseConversation();

        // Another ticket, never loaded: an empty view that says why.
        scene()->MyTickets.value(1)->ShowDetails();
        QVERIFY(stepUntil([] { return !scene()->LoadingScreen.isActive(); }, 4000));
        // The entry of ticket 11 must not stay behind under ticket 12, for which nothing was ever
        // loaded.
        QVERIFY(entries().isEmpty());
        QCOMPARE(conv->txtConversationMessage.text(), "This conversation could not be loaded. Check your internet "
                                                      "connection, then close it and open the ticket again.");
    }

    // The list outlives the screen for the session: left and opened again it
    // is there at once, offline it stays with its reason, online it is
    // replaced by the help desk's, and a ticket raised is kept with it. It is
    // one contact's list: another contact never sees it.
    void ticketListKeptAfterLeavingTheScreen()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"},{"id":"12","subject":"Coating"}]})");
        desk.server.on("POST", "/api/v1/tickets", TestServer::json(R"({"id":"14","subject":"Valve seat"})"));
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        scene()->txtTicketSubject.setText("Valve seat");
        scene()->txtTicketBody.setText("Worn after a month.");
        scene()->PrepareTicket();
        QVERIFY(stepUntil([] { return !scene()->CreateTicketScreen.isActive(); }, 4000));
        const QStringList shown{"Valve seat", "Pump leak", "Coating"};
        QCOMPARE(rowSubjects(), shown);
        // Going to another screen and back ends the old scene and builds a new one. The final
        // scene() makes the result false if the new screen has no manager.
        const auto reopen = [&env] { return env.openScreen("ContactScene") && env.openScreen("TicketsScreen") && scene(); };

        // Both are switched: the app is told that there is no network, and the address would not
        // answer in any case.
        Reachability::setOverride(false);
        Settings::instance().set("DeskApiHost", TestServer::closedUrl(QString()));
        QVERIFY(reopen());
        QCOMPARE(rowSubjects(), shown); // before any answer
        QVERIFY(listLoaded());
        // The failed answer has been dealt with by now. Two further frames make sure that it
        // doesn't empty the list late.
        stepFrames(2);
        QCOMPARE(rowSubjects(), shown);
        QCOMPARE(scene()->txtTicketsMessage.text(),
                 "Your tickets could not be refreshed: this is the list as last loaded. Check your internet connection.");

        Reachability::setOverride(true);
        Settings::instance().set("DeskApiHost", desk.server.url());
        // The new list lacks "Coating" and has the raised ticket 14. The rows must match it
        // exactly: "Coating" goes, and "Valve seat" appears once and not twice, although the kept
        // list held it too.
        desk.list(R"({"data":[{"id":"14","subject":"Valve seat"},{"id":"11","subject":"Pump leak"}]})");
        QVERIFY(reopen());
        QVERIFY(listLoaded());
        QCOMPARE(rowSubjects(), (QStringList{"Valve seat", "Pump leak"}));

        // The other contact opens the screen offline, so no answer can fill the list. A row
        // showing here could only come from the first contact's kept list.
        AppManager::find()->m_user.m_userZohoID = "1480002";
        Reachability::setOverride(false);
        QVERIFY(reopen());
        QVERIFY(listLoaded());
        QCOMPARE(rowSubjects(), QStringList{});
    }

    // A ticket that did not go is still in its sheet when the user comes back
    // to the screen from another one; once it went, the sheet is empty again.
    void unsentTicketKeptAfterLeavingTheScreen()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[]})");
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        const auto reopen = [&env] { return env.openScreen("ContactScene") && env.openScreen("TicketsScreen") && scene(); };

        // Closed before the first attempt, so the ticket fails without reaching the server.
        Settings::instance().set("DeskApiHost", TestServer::closedUrl(QString()));
        scene()->txtTicketSubject.setText("Valve seat");
        scene()->txtTicketBody.setText("Worn after a month.");
        scene()->PrepareTicket();
        QVERIFY(stepUntil([] { return scene()->txtTicketSheetMessage.isActive(); }, 4000));
        // The text has to survive two things in turn: cancelling the sheet and leaving the screen.
        scene()->CancelTicketCreation();
        QVERIFY(reopen());
        QCOMPARE(scene()->txtTicketSubject.text(), QString("Valve seat"));
        QCOMPARE(scene()->txtTicketBody.text(), QString("Worn after a month."));

        Settings::instance().set("DeskApiHost", desk.server.url());
        desk.server.on("POST", "/api/v1/tickets", TestServer::json(R"({"id":"14","subject":"Valve seat"})"));
        QVERIFY(listLoaded());
        scene()->ShowCreateTicketScreen();
        // Sent without filling the fields in again, so the restored text is what must pass the
        // length checks and go out.
        scene()->PrepareTicket();
        QVERIFY(stepUntil([] { return !scene()->CreateTicketScreen.isActive(); }, 4000));
        // Opened once more because the fields being empty after sending isn't enough: a kept copy
        // that was not cleared would come back on this new screen.
        QVERIFY(reopen());
        QCOMPARE(scene()->txtTicketSubject.text(), QString());
        QCOMPARE(scene()->txtTicketBody.text(), QString());
    }

    void conversationEntriesFollowTheirRules()
    {
        // One conversation holds an example of each rule: whose side an entry is on, where its
        // text and author come from, what is cut off, and when it grows taller.
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
        const QJsonObject staff = person("Sofia Marin", "sofia@desk.example", "Engineer");
        // The address is that of the registered user, but the name is "Alex M" and not "Alex
        // Morgan". The entry must still land on the user's side, so matching names can't be what
        // decides it.
        const QJsonObject user = person("Alex M", "alex@example.com", "Customer");
        const QJsonArray data{
            QJsonObject{{"type", "comment"}, {"id", "c1"}, {"content", "Warm it"}, {"commenter", staff}},
            QJsonObject{{"type", "comment"}, {"id", "c2"}, {"content", "# <b>Sam Other </b> said: on"}, {"commenter", staff}},
            QJsonObject{{"type", "comment"}, {"id", "c3"}, {"content", "#x"}, {"commenter", staff}},
            QJsonObject{{"type", "comment"}, {"id", "c4"}, {"content", "Found them"}, {"commenter", user}},
            QJsonObject{{"type", "comment"}, {"id", "c5"}, {"content", ""}, {"commenter", staff}},
            QJsonObject{{"type", "thread"}, {"id", "t1"}, {"author", staff}},
            QJsonObject{{"type", "thread"}, {"id", "t2"}, {"author", user}},
            QJsonObject{{"type", "thread"}, {"id", "t3"}, {"author", staff}},
            QJsonObject{{"type", "event"}, {"id", "e1"}},
            QJsonObject{{"type", "thread"}, {"id", "t4"}, {"author", staff}},
            QJsonObject{{"type", "thread"}, {"id", "t5"}, {"author", staff}},
            QJsonObject{{"type", "comment"}, {"id", "c6"}, {"content", "html"}, {"commenter", staff}},
        };
        desk.answer("/api/v1/tickets/11", QJsonObject{{"id", "11"}, {"subject", "Pump leak"}}, 150);
        desk.answer("/api/v1/tickets/11/conversations", QJsonObject{{"data", data}});
        desk.answer("/api/v1/tickets/11/comments/c1", QJsonObject{{"content", "Warm it up."}});
        // The whole prefix up to "said: " is removed, leaving "Heat lamp is on.". The name in it
        // is ignored: the author line shows the registered user, Alex Morgan. In c3 there is just
        // the "#" to remove.
        desk.answer("/api/v1/tickets/11/comments/c2", QJsonObject{{"content", "# <b>Sam Other </b> said: Heat lamp is on."}});
        desk.answer("/api/v1/tickets/11/comments/c3", QJsonObject{{"content", "#Thanks"}});
        desk.answer("/api/v1/tickets/11/comments/c4", QJsonObject{{"content", "Found them"}});
        desk.answer("/api/v1/tickets/11/comments/c5", QJsonObject{{"content", kLong100}});
        // The author's name directly followed by a "From:" line marks the start of the quoted
        // mail. The text is cut before that name, so it ends with "Kind regards" and its line
        // break.
        desk.answer("/api/v1/tickets/11/threads/t1",
                    QJsonObject{{"plainText", "Dear Alex,\nit cures.\nKind regards\nSofia Marin\nFrom: Alex <a@x>\n> old"},
                                {"author", staff}});
        // The list names "Alex M" as author of this thread, the thread itself "Nobody Else". The
        // latter is shown. Without a quoted mail the text stays whole.
        desk.answer("/api/v1/tickets/11/threads/t2",
                    QJsonObject{{"plainText", "No quote here"}, {"author", person("Nobody Else", "alex@example.com")}});
        // A thread whose own answer has no author shows neither text nor author, even though the
        // list named one. The entry still takes its place on the agent's side.
        desk.answer("/api/v1/tickets/11/threads/t3", QJsonObject{{"plainText", "Has no author"}});
        desk.answer("/api/v1/tickets/11/threads/t4", QJsonObject{{"plainText", kLong101}, {"author", staff}});
        // An author with an empty name is treated like a missing one, so this entry also stays
        // blank instead of being cut at "From:".
        desk.answer("/api/v1/tickets/11/threads/t5",
                    QJsonObject{{"plainText", "Hello\nSofia Marin\nFrom: quoted"}, {"author", QJsonObject{{"name", ""}}}});
        desk.answer("/api/v1/tickets/11/comments/c6",
                    QJsonObject{{"content", kHtmlEntry}});
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        // Leaves out the list fetch, so that the sequence compared below starts with the opening
        // of the ticket.
        desk.server.clearRequests();

        // Clicks the button inside the placed row, which also tests that the row is connected to
        // opening its own ticket.
        QVERIFY(QMetaObject::invokeMethod(findNamed(placedItemOf(scene()->MyTickets.value(0)), "btnTicket"), "clicked"));
        QVERIFY(scene()->LoadingScreen.isActive());
        stepFrames(3); // 0.05 s: the loading panel is drawn, no request yet
        QVERIFY(desk.server.requests().isEmpty());
        QVERIFY(stepUntil([] { return !scene()->LoadingScreen.isActive(); }, 6000));
        QVERIFY(Controller::bindingErrors().isEmpty());

        // One after the other, in the order of the entries; the unknown type gets no request.
        QCOMPARE(desk.paths(), (QByteArrayList{
                                   "GET /api/v1/tickets/11", "GET /api/v1/tickets/11/conversations",
                                   "GET /api/v1/tickets/11/comments/c1", "GET /api/v1/tickets/11/comments/c2",
                                   "GET /api/v1/tickets/11/comments/c3", "GET /api/v1/tickets/11/comments/c4",
                                   "GET /api/v1/tickets/11/comments/c5", "GET /api/v1/tickets/11/threads/t1",
                                   "GET /api/v1/tickets/11/threads/t2", "GET /api/v1/tickets/11/threads/t3",
                                   "GET /api/v1/tickets/11/threads/t4", "GET /api/v1/tickets/11/threads/t5",
                                   "GET /api/v1/tickets/11/comments/c6"}));
        QCOMPARE(desk.server.requests().value(0).query, "include=contacts,products");
        // Request 7 is the first thread, after the details, the conversation list and five
        // comments. Threads have to ask for plainText explicitly, because their text is read from
        // that field.
        QCOMPARE(desk.server.requests().value(7).query, "include=plainText");

        const QList<CommentListItem *> shown = entries();
        // Twelve entries less the event. From here on an index counts shown entries: 5 is thread
        // t1 and 10 is comment c6.
        QCOMPARE(shown.size(), 11);
        const QString staffLine = "Sofia Marin | Engineer, sofia@desk.example";
        // In the order of the conversation. Comments show "name | role, address" and threads the
        // name alone; comments marked with "#" show the registered user's name.
        const QList<Expected> expected{
            {"agent", "Warm it up.", staffLine, 0},
            {"user", "Heat lamp is on.", "Alex Morgan", 0},
            {"user", "Thanks", "Alex Morgan", 0},
            {"user", "Found them", "Alex M | Customer, alex@example.com", 0},
            {"agent", kLong100, staffLine, 0},
            {"agent", "Dear Alex,\nit cures.\nKind regards\n", "Sofia Marin", 0},
            {"user", "No quote here", "Nobody Else", 0},
            {"agent", "", "", 0},
            {"agent", kLong101, "Sofia Marin", 100},
            {"agent", "", "", 0},
            {"agent", kHtmlEntry, staffLine, 100},
        };
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(templateOf(shown[i]), QString::fromLatin1(expected[i].side));
            QCOMPARE(shown[i]->entryText(), expected[i].text);
            QCOMPARE(shown[i]->txtUserData.text(), expected[i].author);
            QCOMPARE(shown[i]->heightRaise(), expected[i].raise);
        }
        // Shown reduced to plain formatting: nothing to load, nothing to follow.
        QCOMPARE(shown[10]->txtCommentText.text(), "<p>Use <b>two</b> coatshere</p>");
        // The label drops the line break at the end, which entryText() above still has.
        QCOMPARE(shown[5]->txtCommentText.text(), "Dear Alex,\nit cures.\nKind regards");
        // The log has ids and sizes; no name, address or text of the conversation.
        QVERIFY(Log::contains(QStringLiteral("Ticket 11 details: %1 characters").arg(QByteArray(R"({"id":"11","subject":"Pump leak"})").size())));
        // The size is taken after the prefix is removed: "Heat lamp is on." has 16 characters.
        QVERIFY(Log::contains(QStringLiteral("Comment c2: %1 characters").arg(QString("Heat lamp is on.").size())));
        // Counted after the quoted mail is cut off: 11 + 10 + 13 = 34 characters, line breaks
        // included.
        QVERIFY(Log::contains(QStringLiteral("CONTENT t1: %1 characters").arg(expected[5].text.size())));
        // Searches for parts of lines, so a name within a longer message is found too.
        for (const char *personal : {"Pump leak", "Heat lamp", "Dear Alex", "Sofia Marin", "Alex Morgan", "Alex M",
                                     "sofia@desk.example", "alex@example.com", "Nobody Else", "No quote here"})
            QVERIFY2(!Log::containsPart(personal), personal);
    }

    void addingAComment_data()
    {
        QTest::addColumn<QString>("detailsPath"); // empty: the details request fails
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("content"); // empty: nothing posted
        QTest::addColumn<QString>("shown");   // the new entry's text; empty: no entry
        QTest::addColumn<QString>("message");
        // The id is what counts: the rows "page instead of JSON" and "error object" also answer
        // 200 but lack it, and are treated as not sent.
        const QByteArray made = R"({"id":"c9","type":"comment"})";
        const QString notSent = "Your comment could not be sent. Check your internet connection and try again.";
        // The typed text is escaped and its line break turned into <br> before the prefix with the
        // user's name goes in front. The prefix is sent, but the new entry must not show it.
        QTest::newRow("sent") << "/api/v1/tickets/11" << "Hello <there> & co\nbye" << 200 << made
                              << "# <b>Alex Morgan </b> said: Hello &lt;there&gt; &amp; co<br>bye"
                              << "Hello &lt;there&gt; &amp; co<br>bye" << "";
        // An empty comment isn't held back: the prefix goes out alone, and an entry with empty
        // text is added.
        QTest::newRow("empty comment") << "/api/v1/tickets/11" << "" << 200 << made << "# <b>Alex Morgan </b> said: "
                                       << "" << "";
        QTest::newRow("refused") << "/api/v1/tickets/11" << "Hello" << 500 << made << "# <b>Alex Morgan </b> said: Hello"
                                 << "" << notSent;
        QTest::newRow("page instead of JSON") << "/api/v1/tickets/11" << "Hello" << 200 << QByteArray("<html>")
                                              << "# <b>Alex Morgan </b> said: Hello" << "" << notSent;
        QTest::newRow("error object") << "/api/v1/tickets/11" << "Hello" << 200
                                      << QByteArray(R"({"errorCode":"UNPROCESSABLE_ENTITY"})")
                                      << "# <b>Alex Morgan </b> said: Hello" << "" << notSent;
        QTest::newRow("no ticket id") << "" << "Hello" << 200 << made << "" << ""
                                      << "This conversation could not be loaded, so no comment can be added. Close it "
                                         "and open the ticket again.";
    }
    void addingAComment()
    {
        QFETCH(QString, detailsPath);
        QFETCH(QString, input);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, content);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
        // In the row without a path the details request is left unscripted. The conversation then
        // has no ticket id to post a comment to.
        if (!detailsPath.isEmpty())
            desk.answer(detailsPath.toLatin1(), QJsonObject{{"id", "11"}});
        // An empty conversation, so that an entry found later can only be the comment just sent.
        desk.answer("/api/v1/tickets/11/conversations", QJsonObject{{"data", QJsonArray{}}});
        desk.server.on("POST", "/api/v1/tickets/11/comments", TestServer::json(answer, status));
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        scene()->MyTickets.value(0)->ShowDetails();
        QVERIFY(stepUntil([] { return !scene()->LoadingScreen.isActive(); }, 4000));
        TicketConversationManager *conv = scene()->m_convManager;
        QVERIFY(conv && conv->txtCommentText.isActive());
        QVERIFY(entries().isEmpty());
        desk.server.clearRequests();

        conv->txtCommentText.setText(input);
        QVERIFY(QMetaObject::invokeMethod(conv->btnSend.object(), "clicked"));
        // Either outcome ends the wait: a message on failure, or a new entry on success. Waiting
        // for just one of them would run into the time limit in the other rows.
        QVERIFY(stepUntil([&] { return conv->txtConversationMessage.isActive() || !entries().isEmpty(); }, 4000));
        QVERIFY(conv->btnSend.isInteractable());
        const QList<TestServer::Request> sent = desk.server.requests();
        QCOMPARE(sent.size(), content.isEmpty() ? 0 : 1);
        // isPublic has to be the text "true" and not a JSON boolean; the comparison tells the two
        // apart.
        if (!content.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(sent[0].body).object(),
                     (QJsonObject{{"content", content}, {"contentType", "html"}, {"isPublic", "true"}}));
        // The status alone doesn't say whether the comment went: several failing rows answer 200,
        // and what marks them is that they expect a message.
        const bool went = status == 200 && message.isEmpty();
        // Sent: in the thread at once, in the user's bubble, marked as sent; otherwise the words stay.
        QCOMPARE(conv->txtCommentText.text(), went ? QString() : input);
        QCOMPARE(conv->txtConversationMessage.text(), message);
        QCOMPARE(entries().size(), went ? 1 : 0);
        if (went) {
            CommentListItem *entry = entries().value(0);
            QCOMPARE(templateOf(entry), "user");
            QCOMPARE(entry->entryText(), shown);
            // entryText() keeps the text as sent, while the label shows it after
            // plainFormatting().
            QCOMPARE(entry->txtCommentText.text(), plainFormatting(shown));
            QCOMPARE(entry->txtUserData.text(), "Alex Morgan");
            QCOMPARE(entry->txtCommentStatus.text(), "Sent");
        }
    }

    // The conversation opens at its newest entry and comes back to it when a
    // comment has gone out, even after the user scrolled away.
    void conversationShowsTheNewestEntry()
    {
        ScreenEnv env;
        // A small window, so that eight long entries are far taller than the view and there is
        // something to scroll.
        env.runtime().window().resize(360, 640);
        env.runtime().window().show();
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
        desk.answer("/api/v1/tickets/11", QJsonObject{{"id", "11"}});
        QJsonArray data;
        for (int i = 0; i < 8; ++i) {
            const QString id = QStringLiteral("c%1").arg(i);
            data.append(QJsonObject{{"type", "comment"}, {"id", id}, {"commenter", person("Sofia Marin", "s@desk.example")}});
            desk.answer("/api/v1/tickets/11/comments/" + id.toLatin1(),
                        QJsonObject{{"content", QStringLiteral("Entry %1: ").arg(i) + QString(160, QLatin1Char('w'))}});
        }
        desk.answer("/api/v1/tickets/11/conversations", QJsonObject{{"data", data}});
        desk.server.on("POST", "/api/v1/tickets/11/comments", TestServer::json(R"({"id":"c9"})"));
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        scene()->MyTickets.value(0)->ShowDetails();
        QVERIFY(stepUntil([] { return !scene()->LoadingScreen.isActive(); }, 6000));
        TicketConversationManager *conv = scene()->m_convManager;
        QCOMPARE(entries().size(), 8);
        QQuickItem *view = conv->svConversation.item();
        QVERIFY(view);
        // Laid out frame by frame, as drawing would.
        const auto settle = [&] {
            // Repeated because laying out the entries can change the height of the content, which
            // moves the end of the view in turn.
            for (int i = 0; i < 3; ++i) {
                polishTree(view->parentItem(), 1);
                stepFrames(1);
            }
        };
        settle();
        // The end is where the last entry meets the bottom edge. originY is included because a
        // list view's content need not start at 0. With an origin of -100, a content height of
        // 1500 and a view height of 500 the end is at 900, and a position of 899.5 still counts.
        const auto atEnd = [view] {
            const double end = view->property("originY").toDouble() + view->property("contentHeight").toDouble()
                               - view->height();
            return qAbs(view->property("contentY").toDouble() - end) < 1;
        };
        // Makes sure that the test means something: if the content fitted into the view, start and
        // end would be the same place and atEnd() would hold anywhere.
        QVERIFY2(view->property("contentHeight").toDouble() > 2 * view->height(),
                 qPrintable(QString::number(view->property("contentHeight").toDouble())));
        QVERIFY(atEnd());

        // The user flicks back to the first entry: the view no longer follows the end.
        QVERIFY(QMetaObject::invokeMethod(view, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, 4000)));
        QVERIFY(QMetaObject::invokeMethod(view, "cancelFlick"));
        QVERIFY(!view->property("keepAtEnd").toBool());
        view->setProperty("contentY", view->property("originY"));
        settle();
        QVERIFY(!atEnd());

        conv->txtCommentText.setText("Thanks, it works");
        QVERIFY(QMetaObject::invokeMethod(conv->btnSend.object(), "clicked"));
        // keepAtEnd is off at this point, so it takes the sending of the comment to bring the view
        // back to its end.
        QVERIFY(stepUntil([&] { return entries().size() == 9; }, 4000));
        settle();
        QVERIFY(atEnd());
    }

    // A screen closed while the help desk is still answering receives nothing.
    void closedScreenReceivesNothing()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
        // The delay is longer than the 12 frames stepped below, which make 0.2 s. The screen is
        // therefore closed after the request has gone out and before its answer is in.
        desk.answer("/api/v1/tickets/11", QJsonObject{{"id", "11"}}, 400);
        desk.answer("/api/v1/tickets/11/conversations",
                    QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "thread"}, {"id", "t1"}}}}});
        desk.answer("/api/v1/tickets/11/threads/t1", QJsonObject{{"plainText", "late"}});
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        scene()->MyTickets.value(0)->ShowDetails();
        stepFrames(12); // past the 0.1 s wait: the details request is on its way
        QVERIFY(env.openScreen("ContactScene"));
        QVERIFY(!scene());
        // The late answer has to be in before anything is checked. Otherwise finding no further
        // request would just mean that it was too early. The frames after it let a waiting result
        // be delivered.
        QVERIFY(waitForBackgroundWork(5000));
        stepFrames(5);
        // The details answer would normally lead straight to this request, so a count of 0 shows
        // that the sequence stopped with the screen.
        QCOMPARE(desk.server.count("/api/v1/tickets/11/conversations"), 0);
        QVERIFY(!Log::containsPart("CONTENT"));
    }

    // The screen speaks the user's language from the moment it opens, whatever the list brings.
    void screenLocalizedWithoutAList_data()
    {
        // The three rows cover no fetch, a failed fetch and a loaded list, because the labels must
        // be translated in all three cases.
        QTest::addColumn<QString>("contactId");
        QTest::addColumn<int>("status");
        QTest::newRow("not registered") << QString() << 200;
        QTest::newRow("list failed") << kContactId << 500;
        QTest::newRow("list loaded") << kContactId << 200;
    }
    void screenLocalizedWithoutAList()
    {
        QFETCH(QString, contactId);
        QFETCH(int, status);
        ScreenEnv env;
        env.runtime().window().resize(360, 640); // a phone
        env.runtime().window().show();
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})", status);
        // Opened here ahead of openTickets(), because the language has to be set before the
        // tickets screen appears, and the object that holds it is available once this screen is
        // open.
        QVERIFY(env.openScreen("FixtureSupportHolder"));
        stepFrames(1);
        // The keys are the object names of the labels, and the loop below uses those names to find
        // the labels on the screen.
        LocalizationFilesManager::find()->setCurrentLocalization(QJsonDocument::fromJson(
            R"({"lblMyTickets":{"Text":"Мои обращения"},"lblHome":{"Text":"Главная"},"lblNewTicket":{"Text":"Новое обращение"}})"));
        QVERIFY(openTickets(env, contactId));
        QVERIFY(listLoaded());
        stepFrames(2);
        for (const auto &[name, text] : {std::pair{"lblMyTickets", "Мои обращения"}, std::pair{"lblHome", "Главная"},
                                         std::pair{"lblNewTicket", "Новое обращение"}})
            QCOMPARE(Screens::instance().findObject(QString::fromLatin1(name))->property("text").toString(),
                     QString::fromUtf8(text));
        // The longer words keep their room: the buttons move under the heading.
        QObject *heading = Screens::instance().findObject("lblMyTickets");
        QVERIFY(!heading->property("truncated").toBool());
        // Checked in addition to "truncated": the heading must be at least as wide as its text
        // needs, not merely be without an ellipsis.
        QVERIFY(heading->property("width").toDouble() >= heading->property("implicitWidth").toDouble());
    }

    // A ticket id sent as a JSON number is asked for digit for digit.
    void numericTicketIdReachesItsTicket()
    {
        ScreenEnv env;
        Desk desk;
        // The id is beyond 2^53, so reading it as a double would turn it into 123456789012345680
        // and ask for another ticket.
        desk.list(R"({"data":[{"id":123456789012345678,"subject":"Pump leak"}]})");
        desk.server.get("/api/v1/tickets/123456789012345678", TestServer::json(R"({"id":123456789012345678})"));
        // This id has twenty digits and exceeds even an unsigned 64-bit integer, so it has to be
        // carried as text. The answer is written as raw JSON because a QJsonObject could not hold
        // the number exactly.
        desk.server.get("/api/v1/tickets/123456789012345678/conversations",
                        TestServer::json(R"({"data":[{"type":"comment","id":98765432109876543210}]})"));
        desk.answer("/api/v1/tickets/123456789012345678/comments/98765432109876543210", QJsonObject{{"content", "Dry it"}});
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        desk.server.clearRequests();
        scene()->MyTickets.value(0)->ShowDetails();
        QVERIFY(stepUntil([] { return !scene()->LoadingScreen.isActive(); }, 4000));
        QCOMPARE(desk.paths(), (QByteArrayList{"GET /api/v1/tickets/123456789012345678",
                                               "GET /api/v1/tickets/123456789012345678/conversations",
                                               "GET /api/v1/tickets/123456789012345678/comments/98765432109876543210"}));
        QCOMPARE(entries().size(), 1);
        QCOMPARE(entries().value(0)->entryText(), "Dry it");
    }

    // Each row gives an entry's markup and the reduced form in which it is displayed.
    void entryHtmlReducedToPlainFormatting_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // The tags that are kept come through in their simplest form: <br/> becomes <br>.
        QTest::newRow("kept tags") << "<b>a</b><i>b</i><br/><p>c</p><ul><li>d</li></ul><ol><li>e</li></ol>"
                                   << "<b>a</b><i>b</i><br><p>c</p><ul><li>d</li></ul><ol><li>e</li></ol>";
        QTest::newRow("synonyms, case") << "<STRONG>a</STRONG><em>b</em>" << "<b>a</b><i>b</i>";
        // Attribute values occur in double quotes, in single quotes and without quotes, and all of
        // them have to go.
        QTest::newRow("attributes dropped") << R"(<b style="x" onclick='y'>a</b><p class=z>b</p>)" << "<b>a</b><p>b</p>";
        QTest::newRow("image and link") << "<img src=\"http:/" "/h/x.png\"><a href=\"http:/" "/h\">go</a>" << "go";
        // Here the content goes with the tags, unlike the link above, whose words stay. Upper and
        // lower case are treated alike, so </script> closes <SCRIPT>.
        QTest::newRow("style and script whole") << "<style>b{}</style>x<SCRIPT>alert(1)</script>y" << "xy";
        // Without a closing tag everything up to the end of the text is dropped, so script code
        // never appears as words.
        QTest::newRow("unclosed script") << "x<script>alert(1)" << "x";
        // The break stands for the closing tag, hence the one at the very end.
        QTest::newRow("blocks to breaks") << "<div>a</div><div>b</div>" << "a<br>b<br>";
        // The comment ends at "-->" and not at the first ">", which belongs to the tag inside it.
        QTest::newRow("comment") << "a<!-- <img src=x> -->b" << "ab";
        // Has the shape of a tag but is an address, so it is escaped and stays readable.
        QTest::newRow("address in angle brackets") << "From: Al <al@example.com>" << "From: Al &lt;al@example.com&gt;";
        QTest::newRow("comparisons") << "1 < 2 > 0" << "1 &lt; 2 &gt; 0";
        // Named, decimal and hexadecimal entities stay as they are; escaping them again would show
        // their code to the user. Only the "&" standing alone is escaped.
        QTest::newRow("entities") << "&amp; &nbsp; &#39; &#x41; & x" << "&amp; &nbsp; &#39; &#x41; &amp; x";
        // A letter directly after "<" starts a tag, and one that never ends is dropped. In "1 < 2"
        // a space follows, so there the sign is kept as text.
        QTest::newRow("unfinished tag") << "a<b" << "a";
        // The ">" within the quotes must not end the tag, or b"> would be left in the text.
        QTest::newRow("quoted >") << R"(<span title="a>b">t</span>)" << "t";
        QTest::newRow("doctype") << "<!DOCTYPE html><html><body>t</body></html>" << "t";
        // Line breaks are passed on unchanged here; turning them into <br> happens when a comment
        // is composed, not when an entry is shown.
        QTest::newRow("plain text") << "Line 1\nLine 2" << "Line 1\nLine 2";
    }
    void entryHtmlReducedToPlainFormatting()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(plainFormatting(html), shown);
    }
};

// Supplies main(), which runs the slots of the class. The moc output has to be included after it
// because the Q_OBJECT class is declared in this .cpp file and not in a header.
QTEST_MAIN(TestTickets)
#include "tst_tickets.moc"
