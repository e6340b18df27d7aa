/*
 * Drives DialogPanel through the real layout of the DialogFixture screen, from showing a message
 * or warning to pressing a button and watching the panel leave. Each test makes its own ScreenEnv
 * first and gets the panel from openPanel(), which needs that screen open. Presses are sent as
 * "clicked" signals or as direct calls to Confirm() and Cancel(), and the results are read from
 * counters in the callbacks and from the animation state.
 */
#include "Controller.h"
#include "DialogPanel.h"
#include "Screens.h"
#include "TestEnv.h"

#include <QtTest>

using namespace tvx;

namespace {

// Gives null if the screen does not open or has no such component, so callers verify the pointer
// before using it.
DialogPanel *openPanel(test::ScreenEnv &env)
{
    if (!env.openScreen("DialogFixture"))
        return nullptr;
    return findComponent<DialogPanel>("pnDialog");
}

// The cast of a missing object gives null too, so one check by the caller covers both a wrong name
// and a wrong type.
QQuickItem *named(const char *name) { return qobject_cast<QQuickItem *>(Screens::instance().findObject(name)); }

} // namespace

class TestDialog : public QObject
{
    Q_OBJECT
private slots:
    // Each press through the layout's buttons; the cancel button is hidden
    // for a message but still wired to Cancel.
    void showAndPress_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("confirms");
        QTest::addColumn<int>("cancels");
        QTest::newRow("message, accept") << false << "btnAccept" << 1 << 0;
        QTest::newRow("message, cancel calls nothing") << false << "btnCancel" << 0 << 0;
        QTest::newRow("warning, confirm") << true << "btnConfirm" << 1 << 0;
        QTest::newRow("warning, cancel") << true << "btnCancel" << 0 << 1;
    }
    void showAndPress()
    {
        QFETCH(bool, warning);
        QFETCH(QString, press);
        QFETCH(int, confirms);
        QFETCH(int, cancels);
        test::ScreenEnv env;
        DialogPanel *panel = openPanel(env);
        QVERIFY(panel);
        QVERIFY(Controller::bindingErrors().isEmpty());
        // The callbacks are tied to this object and do nothing once it is gone, so it has to live
        // until the last press.
        QObject context;
        int confirmed = 0, cancelled = 0, stale = 0;
        // A cancel action left from an earlier warning, which a message clears.
        panel->ShowWarning("earlier", {}, DialogCallback(&context, [&] { ++stale; }));

        const DialogCallback confirm(&context, [&] { ++confirmed; });
        const DialogCallback cancel(&context, [&] { ++cancelled; });
        if (warning)
            panel->ShowWarning("Delete this project?", confirm, cancel);
        else
            panel->ShowMessage("No internet connection", confirm);

        QCOMPARE(panel->txtWarning.text(), warning ? QString("Delete this project?") : QString("No internet connection"));
        QCOMPARE(panel->btnConfirm.isActive(), warning);
        QCOMPARE(panel->btnCancel.isActive(), warning);
        QCOMPARE(panel->btnAccept.isActive(), !warning);
        QCOMPARE(panel->anim.state(), QString("PanelIn"));

        // Emitting the signal directly works on a hidden button as well, which the "message,
        // cancel" row relies on. A name not found makes invokeMethod return false and fails here.
        QVERIFY(QMetaObject::invokeMethod(Screens::instance().findObject(press), "clicked"));
        QCOMPARE(confirmed, confirms);
        QCOMPARE(cancelled, cancels);
        QCOMPARE(stale, 0);
        QCOMPARE(panel->anim.state(), QString("PanelOut"));

        // The actions stay until the panel is shown again.
        panel->Confirm();
        // A message has no cancel action, so only a warning adds to the count. For "warning,
        // cancel" the totals go from 0 and 1 to 1 and 2.
        panel->Cancel();
        QCOMPARE(confirmed, confirms + 1);
        QCOMPARE(cancelled, cancels + (warning ? 1 : 0));
    }

    void emptyOrGoneActionsDoNothing()
    {
        test::ScreenEnv env;
        DialogPanel *panel = openPanel(env);
        QVERIFY(panel);
        panel->ShowWarning("Sure?");
        panel->Confirm();
        int calls = 0;
        auto *target = new QObject;
        panel->ShowMessage("Saved", DialogCallback(target, [&] { ++calls; }));
        // Deleting the target before the press must disarm the callback, which captures a local by
        // reference, while the panel still closes.
        delete target;
        panel->Confirm();
        QCOMPARE(calls, 0);
        QCOMPARE(panel->anim.state(), QString("PanelOut"));
    }

    void anActionMayShowTheNextMessage()
    {
        test::ScreenEnv env;
        DialogPanel *panel = openPanel(env);
        QVERIFY(panel);
        QObject context;
        int after = 0;
        QString word = "deleted"; // captured by value: read after the panel replaced the action
        // ShowMessage replaces the stored action while that action is still running, so the panel
        // must keep the running one alive until it returns; word is read after that point and adds
        // its 7 letters.
        panel->ShowWarning("Delete?", DialogCallback(&context, [panel, word, &after] {
                               panel->ShowMessage("Project " + word);
                               after += word.size();
                           }));
        panel->Confirm();
        QCOMPARE(after, 7);
        QCOMPARE(panel->txtWarning.text(), QString("Project deleted"));
        // The panel must not start to close after the action returns, or the message that the
        // action has just shown would go away with it.
        QCOMPARE(panel->anim.state(), QString("PanelIn"));
        QVERIFY(panel->btnAccept.isActive());
    }

    // "PanelIn" and "PanelOut" animate: the card moves in over time, and the
    // panel is hidden only once it has gone out.
    void panelInAndOutAreAnimated()
    {
        test::ScreenEnv env;
        DialogPanel *panel = openPanel(env);
        QVERIFY(panel);
        QQuickItem *root = named("pnDialog");
        QQuickItem *card = named("dialogCard");
        QVERIFY(root && card);
        QVERIFY(!root->isVisible());
        // The resting place outside, read before the first show, to compare with both the way in
        // and the way out.
        const qreal outY = card->y();

        panel->ShowMessage("Saved to My Documents");
        QVERIFY(root->isVisible());
        QVERIFY(card->opacity() < 1);
        QTRY_COMPARE(card->opacity(), 1.0);
        QVERIFY(card->y() < outY);
        // Only the opacity is waited for, so the card must have reached its centred position by
        // the time it is fully opaque.
        QCOMPARE(card->y(), (root->height() - card->height()) / 2);

        panel->Confirm();
        QVERIFY(root->isVisible());
        // Waits in the event loop, which the animation needs to advance; the position and opacity
        // after it are read without a further wait, so both must be final when the panel hides.
        QTRY_VERIFY(!root->isVisible());
        QCOMPARE(card->y(), outY);
        QCOMPARE(card->opacity(), 0.0);
    }
};

// The layout consists of Qt Quick items, so this test needs the GUI application object, unlike a
// GUILESS one.
QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
