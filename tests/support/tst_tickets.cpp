#include "AppManager.h"
#include "Background.h"
#include "CommentListItem.h"
#include "ContactSupportSceneManager.h"
#include "Controller.h"
#include "FrameLoop.h"
#include "LocalizationFilesManager.h"
#include "Log.h"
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

const QByteArray kContact = "1480001";
const QString kContactId = QStringLiteral("1480001");
const QByteArray kListPath = "/api/v1/contacts/1480001/tickets";

QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

ContactSupportSceneManager *scene()
{
    return findComponent<ContactSupportSceneManager>(QStringLiteral("SceneManager"));
}

QStringList rowSubjects()
{
    QStringList out;
    if (auto *s = scene())
        for (const auto &row : std::as_const(s->MyTickets))
            if (row)
                out.append(row->txtSubject.text());
    return out;
}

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
    const QQuickItem *placed = placedItemOf(item);
    return placed && placed->property("mine").toBool() ? QStringLiteral("user") : QStringLiteral("agent");
}

// A help desk on loopback: the user's ticket list and any number of scripted answers.
struct Desk
{
    TestServer server;
    Desk()
    {
        Settings::instance().set("DeskApiHost", server.url());
        Settings::instance().set("DeskDepartmentId", "148000000000690700");
    }
    void list(const QByteArray &body, int status = 200) { server.get(kListPath, TestServer::json(body, status)); }
    void answer(const QByteArray &path, const QJsonObject &o, int delayMs = 0)
    {
        TestServer::Reply r = TestServer::json(json(o));
        r.delayMs = delayMs;
        server.get(path, r);
    }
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
    if (!env.openScreen("FixtureSupportHolder"))
        return false;
    stepFrames(1);
    AppManager *app = AppManager::find();
    if (!app)
        return false;
    app->m_user.m_userFirstName = "Alex";
    app->m_user.m_userLastName = "Morgan";
    app->m_user.m_userEmail = "alex@example.com";
    app->m_user.m_userZohoID = contactId;
    return env.openScreen("TicketsScreen") && scene();
}

bool listLoaded()
{
    return stepUntil([] { return scene() && !scene()->pnListLoading.isActive(); }, 4000);
}

QJsonObject person(const QString &name, const QString &email, const QString &role = "Engineer")
{
    return QJsonObject{{"name", name}, {"email", email}, {"roleName", role}};
}

// What one conversation entry shows: its side, text, author line and height raise.
struct Expected
{
    const char *side;
    QString text;
    QString author;
    double raise;
};

// An entry as a mail client writes it. (Not a raw string: moc reads "//" in one as a comment.)
const QString kHtmlEntry = "<p style=\"color:red\">Use <strong>two</strong> coats<img src=\"http:/"
                           "/127.0.0.1:1/x.png\"><a href=\"http:/" "/x.example\">here</a><script>alert(1)</script></p>";

const QString kLong100 = QString(100, QLatin1Char('x'));
const QString kLong101 = QString(101, QLatin1Char('y'));

} // namespace

class TestTickets : public QObject
{
    Q_OBJECT
private slots:
    void ticketListAndWhatTheUserIsTold_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contactId");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        const QByteArray two = R"({"data":[{"id":"11","subject":"Pump leak"},{"id":"12","subject":"Coating <b>choice</b>"}]})";
        QTest::newRow("two tickets, in order") << 200 << two << kContactId << QStringList{"Pump leak", "Coating <b>choice</b>"} << "";
        QTest::newRow("empty list") << 200 << QByteArray(R"({"data":[]})") << kContactId << QStringList{}
                                    << "You have no support tickets yet.";
        QTest::newRow("no content") << 204 << QByteArray() << kContactId << QStringList{} << "You have no support tickets yet.";
        QTest::newRow("failure") << 500 << QByteArray("{}") << kContactId << QStringList{}
                                 << "Your tickets could not be fetched. Check your internet connection and try again.";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << kContactId << QStringList{}
                                  << "Your tickets could not be fetched. Check your internet connection and try again.";
        QTest::newRow("never registered") << 200 << two << QString() << QStringList{}
                                          << "You are not registered for support yet. Start the app again and register "
                                             "with your name and e-mail address on the first screen.";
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
        QCOMPARE(desk.server.count(kListPath), contactId.isEmpty() ? 0 : 1);
        if (contactId.isEmpty())
            QVERIFY(Log::contains("ERROR : Ticket ID is missing"));
    }

    void raisingATicket_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("contactId");
        QTest::addColumn<int>("postStatus");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QString>("message");
        QTest::newRow("subject of 2") << "ab" << "It leaks." << kContactId << 200 << "txtTicketSubject is Needed" << false
                                      << "The subject needs at least 3 characters: your ticket was not sent.";
        QTest::newRow("body of 2") << "abc" << "ab" << kContactId << 200 << "txtTicketBody is Needed" << false
                                   << "The message needs at least 3 characters: your ticket was not sent.";
        QTest::newRow("raised") << "abc" << "abc \"quoted\"\nnext" << kContactId << 200 << "Response Code : 200" << true
                                << "Your ticket was sent. Our engineers will answer it here.";
        QTest::newRow("help desk refuses") << "Pump leak" << "It leaks." << kContactId << 422
                                           << "Request failed, Response Code : 422 \nResponse Message : " << true
                                           << "Your ticket could not be sent. Check your internet connection and try again.";
        QTest::newRow("never registered") << "Pump leak" << "It leaks." << QString() << 200
                                          << "Ticket not raised: no help-desk contact id" << false
                                          << "You are not registered for support yet. Start the app again and register "
                                             "with your name and e-mail address on the first screen.";
    }
    void raisingATicket()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, contactId);
        QFETCH(int, postStatus);
        QFETCH(QString, logLine);
        QFETCH(bool, posted);
        QFETCH(QString, message);
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
        desk.server.on("POST", "/api/v1/tickets", TestServer::json(R"({"id":"13"})", postStatus));
        QVERIFY(openTickets(env, contactId));
        QVERIFY(listLoaded());
        desk.server.clearRequests();

        scene()->ShowCreateTicketScreen();
        QVERIFY(scene()->CreateTicketScreen.isActive());
        scene()->txtTicketSubject.setText(subject);
        scene()->txtTicketBody.setText(body);
        QVERIFY(QMetaObject::invokeMethod(Screens::instance().findObject("btnSendTicket"), "clicked"));
        QVERIFY(!scene()->CreateTicketScreen.isActive());
        QVERIFY(stepUntil([&] { return desk.server.count(kListPath) == (contactId.isEmpty() ? 0 : 1) && !scene()->pnListLoading.isActive(); }, 4000));
        stepFrames(2);
        QVERIFY2(Log::contains(logLine), qPrintable(Log::captured().join('\n')));
        const QList<TestServer::Request> sent = desk.server.requests();
        if (posted) {
            QCOMPARE(sent.size(), 2);
            QCOMPARE(sent[0].method + ' ' + sent[0].path, "POST /api/v1/tickets");
            QCOMPARE(QJsonDocument::fromJson(sent[0].body).object(),
                     (QJsonObject{{"contactId", contactId}, {"departmentId", "148000000000690700"},
                                  {"subject", subject}, {"description", body}}));
            QCOMPARE(sent[1].path, kListPath); // the list is rebuilt after the ticket went
        } else {
            QCOMPARE(sent.size(), contactId.isEmpty() ? 0 : 1);
        }
        QCOMPARE(scene()->txtTicketsMessage.text(), message);
        // Nothing clears the inputs.
        QCOMPARE(scene()->txtTicketSubject.text(), subject);
        QCOMPARE(scene()->txtTicketBody.text(), body);
    }

    void conversationEntriesFollowTheirRules()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
        const QJsonObject staff = person("Sofia Marin", "sofia@desk.example", "Engineer");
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
        desk.answer("/api/v1/tickets/11/comments/c2", QJsonObject{{"content", "# <b>Sam Other </b> said: Heat lamp is on."}});
        desk.answer("/api/v1/tickets/11/comments/c3", QJsonObject{{"content", "#Thanks"}});
        desk.answer("/api/v1/tickets/11/comments/c4", QJsonObject{{"content", "Found them"}});
        desk.answer("/api/v1/tickets/11/comments/c5", QJsonObject{{"content", kLong100}});
        desk.answer("/api/v1/tickets/11/threads/t1",
                    QJsonObject{{"plainText", "Dear Alex,\nit cures.\nKind regards\nSofia Marin\nFrom: Alex <a@x>\n> old"},
                                {"author", staff}});
        desk.answer("/api/v1/tickets/11/threads/t2",
                    QJsonObject{{"plainText", "No quote here"}, {"author", person("Nobody Else", "alex@example.com")}});
        desk.answer("/api/v1/tickets/11/threads/t3", QJsonObject{{"plainText", "Has no author"}});
        desk.answer("/api/v1/tickets/11/threads/t4", QJsonObject{{"plainText", kLong101}, {"author", staff}});
        desk.answer("/api/v1/tickets/11/threads/t5",
                    QJsonObject{{"plainText", "Hello\nSofia Marin\nFrom: quoted"}, {"author", QJsonObject{{"name", ""}}}});
        desk.answer("/api/v1/tickets/11/comments/c6",
                    QJsonObject{{"content", kHtmlEntry}});
        QVERIFY(openTickets(env));
        QVERIFY(listLoaded());
        desk.server.clearRequests();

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
        QCOMPARE(desk.server.requests().value(7).query, "include=plainText");

        const QList<CommentListItem *> shown = entries();
        QCOMPARE(shown.size(), 11);
        const QString staffLine = "Sofia Marin | Engineer, sofia@desk.example";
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
        QCOMPARE(shown[5]->txtCommentText.text(), "Dear Alex,\nit cures.\nKind regards");
        // The log has ids and sizes; no name, address or text of the conversation.
        QVERIFY(Log::contains(QStringLiteral("Ticket 11 details: %1 characters").arg(QByteArray(R"({"id":"11","subject":"Pump leak"})").size())));
        QVERIFY(Log::contains(QStringLiteral("Comment c2: %1 characters").arg(QString("Heat lamp is on.").size())));
        QVERIFY(Log::contains(QStringLiteral("CONTENT t1: %1 characters").arg(expected[5].text.size())));
        for (const char *personal : {"Pump leak", "Heat lamp", "Dear Alex", "Sofia Marin", "Alex Morgan", "Alex M",
                                     "sofia@desk.example", "alex@example.com", "Nobody Else", "No quote here"})
            QVERIFY2(!Log::containsPart(personal), personal);
    }

    void addingAComment_data()
    {
        QTest::addColumn<QString>("detailsPath"); // empty: the details request fails
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("content"); // empty: nothing posted
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << "/api/v1/tickets/11" << "Hello <there> & co" << 200
                              << "# <b>Alex Morgan </b> said: Hello &lt;there&gt; &amp; co" << ""
                              << "Your comment was sent. It shows here when you open the ticket again.";
        QTest::newRow("empty comment") << "/api/v1/tickets/11" << "" << 200 << "# <b>Alex Morgan </b> said: " << ""
                                       << "Your comment was sent. It shows here when you open the ticket again.";
        QTest::newRow("refused") << "/api/v1/tickets/11" << "Hello" << 500 << "# <b>Alex Morgan </b> said: Hello"
                                 << "Hello"
                                 << "Your comment could not be sent. Check your internet connection and try again.";
        QTest::newRow("no ticket id") << "" << "Hello" << 200 << "" << "Hello"
                                      << "This conversation could not be loaded, so no comment can be added. Close it "
                                         "and open the ticket again.";
    }
    void addingAComment()
    {
        QFETCH(QString, detailsPath);
        QFETCH(QString, input);
        QFETCH(int, status);
        QFETCH(QString, content);
        QFETCH(QString, left);
        QFETCH(QString, message);
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
        if (!detailsPath.isEmpty())
            desk.answer(detailsPath.toLatin1(), QJsonObject{{"id", "11"}});
        desk.answer("/api/v1/tickets/11/conversations", QJsonObject{{"data", QJsonArray{}}});
        desk.server.on("POST", "/api/v1/tickets/11/comments", TestServer::json(R"({"id":"c9"})", status));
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
        QVERIFY(stepUntil([&] { return conv->txtConversationMessage.isActive(); }, 4000));
        QVERIFY(conv->btnSend.isInteractable());
        const QList<TestServer::Request> sent = desk.server.requests();
        QCOMPARE(sent.size(), content.isEmpty() ? 0 : 1);
        if (!content.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(sent[0].body).object(),
                     (QJsonObject{{"content", content}, {"contentType", "html"}, {"isPublic", "true"}}));
        QCOMPARE(conv->txtCommentText.text(), left);
        QCOMPARE(conv->txtConversationMessage.text(), message);
    }

    // The conversation opens at its newest entry and comes back to it when a
    // comment has gone out, even after the user scrolled away.
    void conversationShowsTheNewestEntry()
    {
        ScreenEnv env;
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
        const std::function<void(QQuickItem *)> polish = [&](QQuickItem *item) {
            item->ensurePolished();
            for (QQuickItem *child : item->childItems())
                polish(child);
        };
        const auto settle = [&] {
            for (int i = 0; i < 3; ++i) {
                polish(view->parentItem());
                stepFrames(1);
            }
        };
        settle();
        const auto atEnd = [view] {
            const double end = view->property("originY").toDouble() + view->property("contentHeight").toDouble()
                               - view->height();
            return qAbs(view->property("contentY").toDouble() - end) < 1;
        };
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
        QVERIFY(stepUntil([&] { return conv->txtConversationMessage.isActive(); }, 4000));
        settle();
        QVERIFY(atEnd());
    }

    // A screen closed while the help desk is still answering receives nothing.
    void closedScreenReceivesNothing()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})");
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
        QVERIFY(waitForBackgroundWork(5000));
        stepFrames(5);
        QCOMPARE(desk.server.count("/api/v1/tickets/11/conversations"), 0);
        QVERIFY(!Log::containsPart("CONTENT"));
    }

    // The screen speaks the user's language from the moment it opens, whatever the list brings.
    void screenLocalizedWithoutAList_data()
    {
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
        Desk desk;
        desk.list(R"({"data":[{"id":"11","subject":"Pump leak"}]})", status);
        QVERIFY(env.openScreen("FixtureSupportHolder"));
        stepFrames(1);
        LocalizationFilesManager::find()->CurrentLocalization = QJsonDocument::fromJson(
            R"({"lblMyTickets":{"Text":"Мои заявки"},"lblHome":{"Text":"Главная"},"lblNewTicket":{"Text":"Новая заявка"}})");
        QVERIFY(openTickets(env, contactId));
        QVERIFY(listLoaded());
        stepFrames(2);
        for (const auto &[name, text] : {std::pair{"lblMyTickets", "Мои заявки"}, std::pair{"lblHome", "Главная"},
                                         std::pair{"lblNewTicket", "Новая заявка"}})
            QCOMPARE(Screens::instance().findObject(QString::fromLatin1(name))->property("text").toString(),
                     QString::fromUtf8(text));
    }

    // A ticket id sent as a JSON number is asked for digit for digit.
    void numericTicketIdReachesItsTicket()
    {
        ScreenEnv env;
        Desk desk;
        desk.list(R"({"data":[{"id":123456789012345678,"subject":"Pump leak"}]})");
        desk.server.get("/api/v1/tickets/123456789012345678", TestServer::json(R"({"id":123456789012345678})"));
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

    void entryHtmlReducedToPlainFormatting_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("kept tags") << "<b>a</b><i>b</i><br/><p>c</p><ul><li>d</li></ul><ol><li>e</li></ol>"
                                   << "<b>a</b><i>b</i><br><p>c</p><ul><li>d</li></ul><ol><li>e</li></ol>";
        QTest::newRow("synonyms, case") << "<STRONG>a</STRONG><em>b</em>" << "<b>a</b><i>b</i>";
        QTest::newRow("attributes dropped") << R"(<b style="x" onclick='y'>a</b><p class=z>b</p>)" << "<b>a</b><p>b</p>";
        QTest::newRow("image and link") << "<img src=\"http:/" "/h/x.png\"><a href=\"http:/" "/h\">go</a>" << "go";
        QTest::newRow("style and script whole") << "<style>b{}</style>x<SCRIPT>alert(1)</script>y" << "xy";
        QTest::newRow("unclosed script") << "x<script>alert(1)" << "x";
        QTest::newRow("blocks to breaks") << "<div>a</div><div>b</div>" << "a<br>b<br>";
        QTest::newRow("comment") << "a<!-- <img src=x> -->b" << "ab";
        QTest::newRow("address in angle brackets") << "From: Al <al@example.com>" << "From: Al &lt;al@example.com&gt;";
        QTest::newRow("comparisons") << "1 < 2 > 0" << "1 &lt; 2 &gt; 0";
        QTest::newRow("entities") << "&amp; &nbsp; &#39; &#x41; & x" << "&amp; &nbsp; &#39; &#x41; &amp; x";
        QTest::newRow("unfinished tag") << "a<b" << "a";
        QTest::newRow("quoted >") << R"(<span title="a>b">t</span>)" << "t";
        QTest::newRow("doctype") << "<!DOCTYPE html><html><body>t</body></html>" << "t";
        QTest::newRow("plain text") << "Line 1\nLine 2" << "Line 1\nLine 2";
    }
    void entryHtmlReducedToPlainFormatting()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(plainFormatting(html), shown);
    }
};

QTEST_MAIN(TestTickets)
#include "tst_tickets.moc"
