/*
 * Tests the login that unlocks restricted documents, from the form sent to the site to the actions
 * it sets free. Each test opens a product page against a local ProductSite whose login answer it
 * chooses, fills in the panel through login(), and steps frames until the answer has taken effect.
 * The outcome lives in three places that must agree: the flag in AppManager, the stored
 * preference, and the panel on the page. The document links follow the flag, and an action tapped
 * while locked waits for the login.
 */
#include "AppManager.h"
#include "DeviceServices.h"
#include "EncryptionManager.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "ProductPageSupport.h"
#include "Screens.h"
#include "Settings.h"
#include "UserCredentialsManager.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

Product restrictedProduct()
{
    Product p;
    p.number = "5500";
    p.name = "Tervoxa 5500";
    p.long_description = "<p>Text</p>";
    return p;
}

// Two formulations, each with a flyer and two restricted sheets.
QByteArray restrictedDocuments()
{
    return QJsonDocument(QJsonArray{docSet("us", "A", true, {"PF", "SD"}), docSet("us", "B", false, {"PF", "SD"})})
        .toJson(QJsonDocument::Compact);
}

// Reads the colour from the displayed object, not from the controller's state. rgb() leaves out
// the alpha value, so it is compared with constants passed through rgb() as well.
QRgb titleColour(DocumentLinkManager *l) { return l->txtDocumentName.object()->property("color").value<QColor>().rgb(); }

// Selects by NeedsAuth, which says that a document is restricted and stays set after a login. That
// is why the links can still be found once they are unlocked. The pointers belong to the page and
// end with it.
QList<DocumentLinkManager *> restricted(ProductSceneManager *p)
{
    QList<DocumentLinkManager *> out;
    for (DocumentLinkManager *l : allLinks(p))
        if (l->NeedsAuth)
            out.append(l);
    return out;
}

// Fills both fields and sends, but does not wait. The answer arrives while frames are stepped, so
// callers follow this with stepUntil or stepFrames.
void login(ProductSceneManager *p, const QString &email, const QString &password)
{
    p->txtEmail.setText(email);
    p->txtPassword.setText(password);
    p->SendLoginRequest();
}

} // namespace

// Every test sets up its own ScreenEnv and ProductSite, and whatever the site should answer is set
// before the page opens.
class TestSiteLogin : public QObject
{
    Q_OBJECT

private slots:
    // The form: both values enciphered, then percent-encoded, username first.
    void loginSendsTheExactForm()
    {
        ScreenEnv env;
        ProductSite site;
        site.login.body = "0";
        QVERIFY(openPage(env, restrictedProduct()));
        const QString email = QStringLiteral("ann+demo@tervoxa-demo.example");
        // Holds characters with a meaning of their own in a form body (space, /, =, &, ?) and one
        // letter above U+007F, which the cipher step turns into "?".
        const QString password = QStringLiteral("p\u00e4ss w/rd=&?");
        login(page(), email, password);
        QVERIFY(stepUntil([&] { return !site.requestsTo("/login/").isEmpty(); }));
        const TestServer::Request r = site.requestsTo("/login/").first();
        // Enciphering the same text again must give the same result, or the body could not be
        // compared byte for byte. Both results are dereferenced and so must hold a value.
        const QString encEmail = *EncryptionManager::EncryptString(email);
        const QString encPassword = *EncryptionManager::EncryptString(password);
        QCOMPARE(r.body, "username=" + QUrl::toPercentEncoding(encEmail) + "&password=" + QUrl::toPercentEncoding(encPassword));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The service reads back what was typed (above U+007F as "?").
        const QByteArray sent = r.body.split('&').at(1).mid(9);
        QCOMPARE(*EncryptionManager::DecryptString(QString::fromLatin1(QByteArray::fromPercentEncoding(sent))),
                 QStringLiteral("p?ss w/rd=&?"));

        // Waits for the answer to be handled before the log is read, so that lines written while
        // handling it are covered too.
        QVERIFY(stepUntil([&] { return !page()->m_LoginPanel.isActive() || AppManager::find()->m_user.m_userAuthorized; }));
        // Neither the typed nor the enciphered credentials reach the log.
        for (const QString &secret : {email, password, encEmail, encPassword,
                                      QString::fromLatin1(QUrl::toPercentEncoding(encPassword))})
            QVERIFY2(!Log::containsPart(secret), qPrintable(secret));
    }

    // The answer table: flag, preference and message.
    void answerDecidesFlagPreferenceAndMessage_data()
    {
        QTest::addColumn<int>("status"); // 0: nothing answers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("wasAuthorized");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<QString>("preference"); // "" = not written
        QTest::addColumn<QString>("message");    // shown in the panel; "" = panel closed
        QTest::newRow("0 accepted") << 200 << QByteArray("0") << false << true << "True" << "";
        QTest::newRow("1 wrong password") << 200 << QByteArray("1") << false << false << "False" << "Wrong password (us)";
        // A refused login also takes away an earlier one: the flag goes from true to false and
        // "False" is stored.
        QTest::newRow("1 after an earlier login clears it") << 200 << QByteArray("1") << true << false << "False"
                                                            << "Wrong password (us)";
        QTest::newRow("2 unknown address") << 200 << QByteArray("2") << false << false << "False" << "Unknown address (us)";
        // The answer is compared whole, without trimming. "0" plus a line break is therefore not
        // an acceptance; it clears the flag and is reported as a connection problem, not as a
        // wrong password.
        QTest::newRow("0 and a line break is no acceptance") << 200 << QByteArray("0\n") << true << false << "False"
                                                             << "No connection (us)";
        QTest::newRow("0 with a space") << 200 << QByteArray(" 0") << false << false << "False" << "No connection (us)";
        QTest::newRow("empty body") << 200 << QByteArray() << false << false << "False" << "No connection (us)";
        // The callback is given the flag as it stands: an earlier login still counts.
        QTest::newRow("HTTP error keeps the flag") << 500 << QByteArray("0") << true << true << "" << "";
        // As with the HTTP error, the flag and the preference are left alone. The flag was false
        // here, so the panel stays open with a message, while in the row above it was true and the
        // panel closes.
        QTest::newRow("no answer keeps the flag") << 0 << QByteArray() << false << false << "" << "No connection (us)";
    }
    void answerDecidesFlagPreferenceAndMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, wasAuthorized);
        QFETCH(bool, authorized);
        QFETCH(QString, preference);
        QFETCH(QString, message);
        ScreenEnv env;
        ProductSite site;
        site.login.status = status;
        site.login.body = body;
        // Status 0 stands for no answer at all: the API host is pointed to an address where
        // nothing listens, in place of the test site.
        if (status == 0)
            Settings::instance().set("ProductApiHost", TestServer::closedUrl(QString()));
        QVERIFY(openPage(env, restrictedProduct()));
        AppManager *app = AppManager::find();
        app->m_user.m_userAuthorized = wasAuthorized;
        // Removed so that an empty string read back later proves that this login wrote nothing. A
        // value left from before would look like a result.
        PreferenceStore::instance().remove("userAuthorized");
        ProductSceneManager *p = page();
        p->ShowLoginScreen();
        login(p, "demo@tervoxa-demo.example", "secret");
        // "Checking…" stands in the panel while the answer is outstanding, so any other text means
        // that it has been handled.
        QVERIFY(stepUntil([&] { return p->txtServerResponse.text() != "Checking\u2026"; }));
        stepFrames(2);
        QCOMPARE(app->m_user.m_userAuthorized, authorized);
        QCOMPARE(PreferenceStore::instance().getString("userAuthorized"), preference);
        // The panel must be open exactly when a message is expected. After a login that counts, it
        // has to be closed.
        QCOMPARE(p->m_LoginPanel.isActive(), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(p->txtServerResponse.text(), message);
    }

    void emptyFieldsSendNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("no password") << "demo@tervoxa-demo.example" << "";
        QTest::newRow("no address") << "" << "secret";
    }
    void emptyFieldsSendNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        ScreenEnv env;
        ProductSite site;
        QVERIFY(openPage(env, restrictedProduct()));
        login(page(), email, password);
        // Ten frames give a request sent by mistake the time to reach the site; counting at once
        // could miss it.
        stepFrames(10);
        QCOMPARE(page()->txtServerResponse.text(), QStringLiteral("Type both (us)"));
        QCOMPARE(site.requestsTo("/login/").size(), 0);
    }

    // Restricted links: greyed and locked until a login; the login reaches
    // every link on the loaded screens.
    void loginUnlocksEveryRestrictedLink()
    {
        ScreenEnv env;
        ProductSite site;
        site.documents = TestServer::json(restrictedDocuments());
        site.login.body = "0";
        // Ownership passes to DeviceServices with the unique_ptr. The raw pointer is kept to read
        // what was recorded, so it must not be used after resetToDesktop.
        auto *opener = new RecordingUrlOpener;
        DeviceServices::setUrlOpener(std::unique_ptr<UrlOpener>(opener));
        QVERIFY(openPage(env, restrictedProduct()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 2));
        const auto locked = restricted(p);
        QCOMPARE(locked.size(), 4);
        // Its actions look disabled while they only lead to the login.
        const auto actionsLookEnabled = [](DocumentLinkManager *l) {
            // Collects the opacity of those buttons that are found; a missing one is left out.
            // That is why the number of values is checked as well, since an empty list would pass
            // the loop below.
            QList<double> opacities;
            for (const char *name : {"btnOpenDocument", "btnDownload", "btnSaveToProject", "btnShareDocument"})
                if (QObject *button = findNamed(placedItemOf(l), QString::fromLatin1(name)))
                    opacities.append(button->property("opacity").toDouble());
            return opacities;
        };
        for (DocumentLinkManager *l : locked) {
            QVERIFY(l->locked());
            QCOMPARE(titleColour(l), DocumentLinkManager::TitleRestricted.rgb());
            const QList<double> dim = actionsLookEnabled(l);
            QCOMPARE(dim.size(), 4);
            for (double o : dim)
                QVERIFY2(o < 0.5, qPrintable(QString::number(o)));
        }
        QVERIFY(!p->m_LoginPanel.isActive());

        // Every action of a restricted link opens the login panel instead.
        locked[3]->OpenDocument();
        QVERIFY(p->m_LoginPanel.isActive());
        // Closing the panel drops the tapped OpenDocument. The exact list compared at the end of
        // this test would otherwise hold one address too many.
        p->HideLoginScreen();
        locked[1]->SaveToProject();
        locked[2]->ShareDocument();
        stepFrames(10);
        QVERIFY(p->m_LoginPanel.isActive());
        QVERIFY(opener->opened.isEmpty());
        // No loading display means that the locked save and share did not start fetching anything
        // behind the panel.
        QVERIFY(!p->LoadingScreen.isActive());

        login(p, "demo@tervoxa-demo.example", "Demo-2024!");
        QVERIFY(stepUntil([&] { return !p->m_LoginPanel.isActive(); }));
        QCOMPARE(p->txtPassword.text(), QString()); // not kept after the panel closes
        // The same link objects are checked as before the login, so they must have been updated in
        // place without the page being opened again.
        for (DocumentLinkManager *l : locked) {
            QVERIFY(!l->locked());
            QCOMPARE(titleColour(l), DocumentLinkManager::TitleAuthorized.rgb());
            QCOMPARE(actionsLookEnabled(l), (QList<double>{1, 1, 1, 1}));
        }
        locked[3]->OpenDocument();
        QCOMPARE(opener->opened, QStringList{locked[3]->DocumentURL});
        DeviceServices::resetToDesktop();
    }

    // Logged in before a restart: restricted documents open without the panel.
    void earlierLoginOpensWithoutThePanel()
    {
        ScreenEnv env;
        ProductSite site;
        site.documents = TestServer::json(restrictedDocuments());
        auto *opener = new RecordingUrlOpener;
        DeviceServices::setUrlOpener(std::unique_ptr<UrlOpener>(opener));
        // The holder is opened first because AppManager must exist before the flag can be set, and
        // the flag must be set before the page builds its links.
        QVERIFY(openHolder(env));
        AppManager::find()->m_user.m_userAuthorized = true; // as the start-up screen restores it
        QVERIFY(openPage(env, restrictedProduct()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 2));
        DocumentLinkManager *sd = restricted(p).first();
        QVERIFY(!sd->locked());
        // Checks only that the title is not in the locked colour.
        QVERIFY(titleColour(sd) != DocumentLinkManager::TitleRestricted.rgb());
        sd->OpenDocument();
        QVERIFY(!p->m_LoginPanel.isActive());
        QCOMPARE(opener->opened.size(), 1);
        DeviceServices::resetToDesktop();
    }

    // The action tapped on a locked document is carried out once the login
    // succeeds; closing the panel first drops it.
    void tappedActionIsCarriedOutAfterTheLogin_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closePanelFirst");
        QTest::newRow("open") << "open" << false;
        QTest::newRow("save") << "save" << false;
        QTest::newRow("to project") << "project" << false;
        QTest::newRow("share") << "share" << false;
        QTest::newRow("save, panel closed before the login") << "save" << true;
    }
    void tappedActionIsCarriedOutAfterTheLogin()
    {
        QFETCH(QString, action);
        QFETCH(bool, closePanelFirst);
        ScreenEnv env;
        ProductSite site;
        const QByteArray pdf = pdfOf(1500, 's');
        site.servePdf("sheet.pdf", pdf);
        QJsonObject set = docSet("us", "A", true, {});
        // The listed size is that of the file served. With no document types passed to docSet and
        // this one entry added, the page has a single restricted link.
        set.insert("SD", QJsonArray{doc(site.docUrl("sheet.pdf"), pdf.size())});
        site.documents = TestServer::json(QJsonDocument(QJsonArray{set}).toJson(QJsonDocument::Compact));
        site.login.body = "0";
        auto *opener = new RecordingUrlOpener;
        DeviceServices::setUrlOpener(std::unique_ptr<UrlOpener>(opener));
        auto *shares = new RecordingShareSheet;
        DeviceServices::setShareSheet(std::unique_ptr<ShareSheet>(shares));
        QVERIFY(openPage(env, restrictedProduct()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        // value(0) gives null for an empty list, so a missing link fails the check below instead
        // of reading past the list.
        DocumentLinkManager *sd = restricted(p).value(0);
        QVERIFY(sd && sd->locked());

        if (action == "open")
            sd->OpenDocument();
        else if (action == "save")
            sd->DownloadDocument();
        else if (action == "project")
            sd->SaveToProject();
        else
            sd->ShareDocument();
        QVERIFY(p->m_LoginPanel.isActive());
        // Closing and reopening leaves the panel looking the same, but the action that waited must
        // be gone. The login then succeeds and nothing follows.
        if (closePanelFirst) {
            p->HideLoginScreen();
            p->ShowLoginScreen();
        }
        login(p, "demo@tervoxa-demo.example", "Demo-2024!");
        QVERIFY(stepUntil([&] { return !p->m_LoginPanel.isActive(); }));
        // The panel closes before the action has finished. Five frames let the action begin, the
        // next wait lasts until loading ends, and five more let the result reach the screen.
        stepFrames(5);
        QVERIFY(stepUntil([&] { return !p->LoadingScreen.isActive(); }));
        stepFrames(5);

        const bool done = !closePanelFirst;
        // Each outcome is checked in every row, so an action must have its own effect and none of
        // the others. With "save", for example, the opener and the share sheet must stay unused.
        QCOMPARE(opener->opened, action == "open" && done ? QStringList{sd->DocumentURL} : QStringList{});
        QCOMPARE(shares->calls.size(), action == "share" && done ? 1 : 0);
        // Adding to a project stores the file as well, so both actions must leave it at SavePath
        // with the served bytes. Opening and sharing must leave no file there.
        const bool saves = (action == "save" || action == "project") && done;
        QCOMPARE(QFileInfo(sd->SavePath).isFile(), saves);
        if (saves)
            QCOMPARE(fileBytes(sd->SavePath), pdf);
        QCOMPARE(p->ProjectSelectionPanel.isActive(), action == "project" && done);
        DeviceServices::resetToDesktop();
    }

    // An answer after the page has closed still sets the flag and the
    // preference; nothing is called on the closed page.
    void lateAnswerAfterThePageClosed()
    {
        ScreenEnv env;
        ProductSite site;
        site.login.body = "0";
        // The delay keeps the answer back long enough for the page to be closed while the request
        // is under way.
        site.login.delayMs = 400;
        QVERIFY(openPage(env, restrictedProduct()));
        // A QPointer turns null when its object is destroyed, which lets the test prove that the
        // page is gone before the answer is handled.
        QPointer<ProductSceneManager> p = page();
        login(p, "demo@tervoxa-demo.example", "Demo-2024!");
        // The request must have reached the site before the page closes; otherwise closing could
        // come first and there would be no late answer to test.
        QVERIFY(stepUntil([&] { return !site.requestsTo("/login/").isEmpty(); }));
        p->GetBack();
        stepFrames(2);
        QVERIFY(!p);
        QVERIFY(stepUntil([&] { return AppManager::find()->m_user.m_userAuthorized; }));
        QCOMPARE(PreferenceStore::instance().getString("userAuthorized"), QStringLiteral("True"));
        // A few frames more, so that anything the answer set off on the screens would show. The
        // holder must still be the active screen.
        stepFrames(5);
        QCOMPARE(Screens::instance().activeScreenName(), QStringLiteral("FixtureProductHolder"));
    }
};

QTEST_MAIN(TestSiteLogin)
#include "tst_site_login.moc"
