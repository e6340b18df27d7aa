/*
 * Runs QML screens through Screens one frame at a time and checks what opening, stacking, going
 * back and closing do to the controllers and tasks living on them. A test builds a ScreenEnv
 * first, opens fixture screens, fetches the C++ controller inside one with controllerOf, and
 * drives the layout through that controller's handles. Screens is a process-wide singleton that
 * applies open and close requests as frames are stepped, so a check made before stepFrames still
 * sees the earlier state. Counting start calls tells a screen that was merely uncovered from one
 * that was built again.
 */
#include "Controller.h"
#include "FrameLoop.h"
#include "Log.h"
#include "Screens.h"
#include "SpriteImage.h"
#include "TestEnv.h"
#include "UiHandles.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

using namespace tvx;
using tvx::test::stepFrames;

// Holds handles to layout objects. Each handle gets this controller and an object name; a name
// that the screen's layout lacks is listed in Controller::bindingErrors, and the handle stays
// usable but without effect.
class FixtureController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;
    Label txtTitle{this, "txtTitle"};
    Button btnGo{this, "btnGo"};
    Panel pnInfo{this, "pnInfo"};
    Label txtInside{this, "txtInside"};
    LayoutParent DataContainer{this, "DataContainer"};
    ItemTemplate TileTemplate{this, "TileTemplate"};
    Image imPicture{this, "imPicture"};
    ScrollView svList{this, "svList"};
    GridView gvCells{this, "gvCells"};
    Dropdown dpChoice{this, "dpChoice"};
    Toggle tgOption{this, "tgOption"};
    Animator anPanel{this, "anPanel"};
    // Counts per instance: a screen that is covered and uncovered keeps its controller and stays
    // at 1, while a rebuilt screen would come with a new controller counting from 0.
    int starts = 0;
    int goes = 0;
    void start() override { ++starts; }
    // Has to be invokable so that QML can call it by name. Clicking btnGo on FixtureScreenA ends
    // here, which is how the tests see a click get through.
    Q_INVOKABLE void Go() { ++goes; }
};

// Sits on the items placed from TileTemplate. It does not derive from FixtureController, so the
// cast in controllerOf passes over it.
class FixtureTileController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;
    Label txtName{this, "txtName"};
    int starts = 0;
    void start() override { ++starts; }
};

namespace {

// Matches the tvxScreenName property of the open roots, then takes the first controller under that
// root which casts to FixtureController. The result is null when the screen is not open. The
// caller does not own the pointer, and it dies with its screen, so a test that goes on after a
// close keeps it in a QPointer.
FixtureController *controllerOf(const QString &screen)
{
    for (QQuickItem *root : Screens::instance().openScreens())
        if (root->property("tvxScreenName").toString() == screen)
            for (Controller *c : controllersUnder(root))
                if (auto *f = qobject_cast<FixtureController *>(c))
                    return f;
    return nullptr;
}

// Has no end of its own: it runs until the object it was started on stops it. The counter is taken
// by reference and must outlive the task.
Task countFrames(int &steps)
{
    for (;;) {
        // Suspending before the addition makes the count equal the frames the task lived through:
        // stepping 2 frames after the start gives 2.
        co_await nextFrame();
        ++steps;
    }
}

} // namespace

// Each test function makes its own ScreenEnv as a local, so screens opened in one test are not
// carried into the next by the test object.
class TestScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QML can create a C++ type only once it is registered, so this has to run before the
        // first fixture screen is loaded.
        qmlRegisterType<FixtureController>("TervoxaFixtures", 1, 0, "FixtureController");
        qmlRegisterType<FixtureTileController>("TervoxaFixtures", 1, 0, "FixtureTileController");
    }

    // Pins the two-frame rhythm: the request waits for the end of the current frame, the first
    // step makes the screen active, and the second calls start on its controllers.
    void openTakesEffectAtTheEndOfTheFrameAndStartsNextFrame()
    {
        test::ScreenEnv env;
        Screens &screens = Screens::instance();
        screens.open("FixtureScreenA");
        QCOMPARE(screens.activeScreenName(), QString());
        stepFrames(1);
        QCOMPARE(screens.activeScreenName(), QStringLiteral("FixtureScreenA"));
        FixtureController *a = controllerOf("FixtureScreenA");
        QVERIFY(a);
        // The controller exists and is bound by now, but start is held back, so code that relies
        // on start having run needs one more frame.
        QCOMPARE(a->starts, 0);
        stepFrames(1);
        QCOMPARE(a->starts, 1);
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    // Follows one controller of FixtureScreenA through being covered, uncovered and finally
    // replaced. The names are listed from bottom to top, so the last one is the active screen.
    void openReplacesOnTopStacksCloseTopUncovers()
    {
        test::ScreenEnv env;
        Screens &screens = Screens::instance();
        QVERIFY(env.openScreen("FixtureScreenA"));
        // A QPointer turns null when its object is destroyed, which lets the last check tell a
        // destroyed screen from a hidden one.
        QPointer<FixtureController> a = controllerOf("FixtureScreenA");
        screens.openOnTop("FixtureScreenB");
        stepFrames(2);
        QCOMPARE(screens.openScreenNames(), (QStringList{"FixtureScreenA", "FixtureScreenB"}));
        QCOMPARE(screens.activeScreenName(), QStringLiteral("FixtureScreenB"));
        screens.closeTop();
        stepFrames(2);
        QCOMPARE(screens.openScreenNames(), QStringList{"FixtureScreenA"});
        QVERIFY(a);
        QCOMPARE(a->starts, 1); // uncovered, not rebuilt
        screens.openOnTop("FixtureScreenB");
        stepFrames(1);
        // open clears the whole stack, not just its top: A and the B above it both go, although
        // the new screen has the same name as the old top.
        screens.open("FixtureScreenB");
        stepFrames(1);
        QCOMPARE(screens.openScreenNames(), QStringList{"FixtureScreenB"});
        QVERIFY(!a);
    }

    // Takes the overlays away one back at a time, in the order sheet, dialog, menu. An overlay is
    // hidden before back returns, so no frame is stepped between the calls.
    void backClosesTheTopmostShownOverlayFirst()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureBack"));
        Screens &screens = Screens::instance();
        // Dereferences the found item directly, so it may be asked only for names that exist on
        // the open screen.
        auto shown = [](const char *name) {
            return qobject_cast<QQuickItem *>(Screens::instance().findObject(name))->isVisible();
        };
        QCOMPARE(screens.back(), Screens::Back::ClosedOverlay);
        QVERIFY(!shown("pnSheet"));
        // The layout sets closedBy in the sheet's own close handling, so this shows that back goes
        // through that handling instead of just hiding the item.
        QCOMPARE(screens.findObject("pnSheet")->property("closedBy").toString(), QStringLiteral("sheet"));
        QVERIFY(shown("pnDialog"));
        QCOMPARE(screens.back(), Screens::Back::ClosedOverlay);
        QVERIFY(!shown("pnDialog"));
        QVERIFY(shown("pnOff")); // its button is off: passed over
        QCOMPARE(screens.back(), Screens::Back::ClosedOverlay);
        QVERIFY(!shown("pnMenu"));
        // With no closable overlay, no screen on top and nothing to return to, back reports
        // AtFirstScreen and leaves pnOff as it is.
        QCOMPARE(screens.back(), Screens::Back::AtFirstScreen);
        QVERIFY(shown("pnOff"));
    }

    // Going back has an order: first the screen on top is closed, then the screen before the
    // current one is reopened, and at the end AtFirstScreen is returned.
    void backGoesToTheScreenOnTopThenTheScreensCameFrom()
    {
        test::ScreenEnv env;
        Screens &screens = Screens::instance();
        // A passed-over screen can be opened as usual but is not remembered. After Missing, A and
        // B the way back from B therefore holds A alone.
        screens.setPassedOver({"FixtureMissing"});
        QVERIFY(env.openScreen("FixtureMissing"));
        QVERIFY(env.openScreen("FixtureScreenA"));
        QVERIFY(env.openScreen("FixtureScreenB"));
        screens.openOnTop("FixtureScreenA");
        stepFrames(2);
        QCOMPARE(screens.back(), Screens::Back::ClosedTop);
        stepFrames(2);
        QCOMPARE(screens.openScreenNames(), QStringList{"FixtureScreenB"});
        QCOMPARE(screens.back(), Screens::Back::WentBack);
        stepFrames(2);
        QCOMPARE(screens.openScreenNames(), QStringList{"FixtureScreenA"});
        // The passed-over screen is not gone back to.
        QCOMPARE(screens.back(), Screens::Back::AtFirstScreen);

        // Coming back to a screen by other ways does not make a cycle.
        QVERIFY(env.openScreen("FixtureScreenB"));
        // Opening A while it is already on the way back cuts the list at that point: A, then B,
        // then A leaves it empty rather than holding A and B.
        QVERIFY(env.openScreen("FixtureScreenA"));
        QCOMPARE(screens.history(), QStringList{});
        QCOMPARE(screens.back(), Screens::Back::AtFirstScreen);
        // The list belongs to the singleton, so it is emptied for the tests that follow.
        screens.setPassedOver({});
    }

    void backGesturesOfTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("goesBack");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << true;
        QTest::newRow("back key") << int(Qt::Key_Back) << int(Qt::NoModifier) << true;
        // A negative key marks the row that sends a mouse press in place of a key press.
        QTest::newRow("mouse back button") << -1 << int(Qt::NoModifier) << true;
        QTest::newRow("Left alone") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
        QTest::newRow("Backspace, for text fields") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
    }

    // Opens A and then B, so that a gesture which goes back ends on A and an ignored one stays on
    // B.
    void backGesturesOfTheWindow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, goesBack);
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureScreenA"));
        QVERIFY(env.openScreen("FixtureScreenB"));
        QQuickWindow &window = env.runtime().window();
        if (key < 0) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton, Qt::BackButton,
                              Qt::NoModifier);
            // sendEvent delivers at once, but the screen change it asks for still needs the frames
            // stepped below.
            QCoreApplication::sendEvent(&window, &press);
        } else {
            QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
            QCoreApplication::sendEvent(&window, &press);
        }
        stepFrames(2);
        QCOMPARE(Screens::instance().activeScreenName(),
                 goesBack ? QStringLiteral("FixtureScreenA") : QStringLiteral("FixtureScreenB"));
    }

    // A name that cannot be resolved must not tear down the current screen: the failure is logged
    // and the stack stays as it was.
    void unknownScreenIsLoggedAndChangesNothing()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureScreenA"));
        Screens::instance().open("NoSuchScreen");
        stepFrames(2);
        QVERIFY(Log::contains("Unknown screen: NoSuchScreen"));
        QCOMPARE(Screens::instance().openScreenNames(), QStringList{"FixtureScreenA"});
    }

    // FixtureMissing lacks several of the objects named by its controller. Binding collects all
    // the missing names instead of stopping at the first, and the unbound handles accept calls
    // without effect.
    void missingObjectsAreReportedAndHandlesStayInert()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureMissing"));
        const QStringList errors = Controller::bindingErrors();
        for (const char *name : {"pnInfo", "DataContainer", "TileTemplate", "imPicture", "txtInside"})
            QVERIFY2(errors.join('\n').contains(QStringLiteral("\"%1\"").arg(name)), name);
        QVERIFY(!errors.join('\n').contains("\"txtTitle\""));
        QVERIFY(Log::containsPart("Missing UI object \"pnInfo\""));
        FixtureController *c = controllerOf("FixtureMissing");
        QVERIFY(c);
        c->pnInfo.setActive(false);
        c->imPicture.setSprite(QImage(2, 2, QImage::Format_RGBA8888));
        // Placing from an unbound template into an unbound parent yields null, so callers have to
        // check the result.
        QVERIFY(!c->TileTemplate.place(c->DataContainer));
        QCOMPARE(c->DataContainer.count(), 0);
    }

    // Checks that handles read and write the live QML items, in both directions.
    void handlesDriveTheLayout()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureScreenA"));
        FixtureController *c = controllerOf("FixtureScreenA");
        QCOMPARE(c->txtTitle.text(), QStringLiteral("layout title"));
        c->txtTitle.setText("set");
        QCOMPARE(c->txtTitle.text(), QStringLiteral("set"));
        c->btnGo.click();
        QCOMPARE(c->goes, 1);
        c->btnGo.setInteractable(false);
        c->btnGo.click(); // a disabled button does not react
        QCOMPARE(c->goes, 1);
        QVERIFY(c->txtInside.isActive());
        c->pnInfo.setActive(false);
        // isActive reports the effective state: txtInside itself was not switched off, only the
        // panel around it.
        QVERIFY(!c->txtInside.isActive()); // a hidden parent hides its children
        c->imPicture.setSprite(test::solidImage(Qt::red));
        c->imPicture.setOverrideSprite(test::solidImage(Qt::blue));
        QCOMPARE(c->imPicture.element()->shown().pixelColor(0, 0), QColor(Qt::blue));
    }

    // Covers the handles whose values are converted on the way to QML, above all the scroll
    // position, which runs from 1 at the top to 0 at the bottom while contentY grows downwards.
    void scrollDropdownToggleAndAnimatorHandles()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureScreenA"));
        FixtureController *c = controllerOf("FixtureScreenA");
        QVERIFY(Controller::bindingErrors().isEmpty());

        QCOMPARE(c->svList.verticalNormalizedPosition(), 1.0); // at the top
        c->svList.setVerticalNormalizedPosition(0.0);
        QCOMPARE(c->svList.object()->property("contentY").toDouble(), 900.0); // 0 = bottom
        // Position 0.25 lies a quarter of the scrollable way up from the bottom, so it must not
        // count as the end.
        c->svList.setVerticalNormalizedPosition(0.25);
        QCOMPARE(c->svList.verticalNormalizedPosition(), 0.25);
        QVERIFY(!c->svList.isAtEnd());
        // An item is brought to the top as far as the content reaches.
        c->svList.scrollToTop(c->svList.item()->findChild<QQuickItem *>("svMiddle"));
        QCOMPARE(c->svList.object()->property("contentY").toDouble(), 300.0);
        QVERIFY(!c->svList.isAtEnd());
        // The last item cannot reach the top edge because the content ends first, so contentY
        // stops at its largest value, 900.
        c->svList.scrollToTop(c->svList.item()->findChild<QQuickItem *>("svLast"));
        QCOMPARE(c->svList.object()->property("contentY").toDouble(), 900.0);
        QVERIFY(c->svList.isAtEnd());
        // Moves away from the end first; otherwise scrollToEnd could do nothing and the check
        // would still pass.
        c->svList.setVerticalNormalizedPosition(1.0);
        c->svList.scrollToEnd();
        QVERIFY(c->svList.isAtEnd());
        QVERIFY(!c->svList.object()->property("keepAtEnd").isValid()); // a view without one is given none
        QCOMPARE(c->gvCells.cellSize(), QSizeF(40, 30));

        const QImage flag = test::solidImage(Qt::red, QSize(4, 3));
        c->dpChoice.addOptions({{"English", flag}, {"Deutsch", QImage()}});
        // A second call appends: two options and then one make three, and the selection stays at
        // index 0.
        c->dpChoice.addOptions({{"Русский", flag}});
        QCOMPARE(c->dpChoice.object()->property("count").toInt(), 3);
        QCOMPARE(c->dpChoice.value(), 0);
        c->dpChoice.setValue(2);
        QCOMPARE(c->dpChoice.object()->property("currentText").toString(), QStringLiteral("Русский"));
        const QVariantList model = c->dpChoice.object()->property("model").toList();
        QVERIFY(model[0].toMap().value("picture").toString().startsWith("image://sprites/"));
        // An option with a null image gets an empty picture address, not an address of an empty
        // sprite.
        QVERIFY(model[1].toMap().value("picture").toString().isEmpty());

        QVERIFY(!c->tgOption.isOn());
        c->tgOption.setOn(true);
        QVERIFY(c->tgOption.isOn());

        c->anPanel.play("PanelIn");
        QCOMPARE(c->anPanel.object()->property("state").toString(), QStringLiteral("PanelIn"));
        c->anPanel.play("PanelOut");
        QCOMPARE(c->anPanel.state(), QStringLiteral("PanelOut"));
    }

    // Follows placed items from creation to removal. They bind at once, get start in the next
    // frame, and leave the parent's count before they are actually deleted.
    void templatesArePlacedBoundStartedAndDestroyed()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureScreenA"));
        FixtureController *c = controllerOf("FixtureScreenA");
        QList<FixtureTileController *> tiles;
        for (int i = 0; i < 3; ++i) {
            auto *tile = c->TileTemplate.place<FixtureTileController>(c->DataContainer);
            QVERIFY(tile);
            tile->txtName.setText(QString::number(i));
            tiles.append(tile);
        }
        QVERIFY(Controller::bindingErrors().isEmpty());
        QCOMPARE(c->DataContainer.count(), 3);
        QCOMPARE(tiles[0]->starts, 0);
        stepFrames(1);
        QCOMPARE(tiles[0]->starts, 1);
        // Controllers of placed items are not the screen's: the screen's
        // controller list holds only its own.
        QCOMPARE(controllersUnder(Screens::instance().openScreens().first()).size(), 1);

        // Moving the third tile to index 0 makes the order 2, 0, 1 in terms of the texts set
        // above.
        c->DataContainer.moveItem(placedItemOf(tiles[2]), 0);
        QList<QQuickItem *> order = c->DataContainer.placedItems();
        QCOMPARE(order.first(), placedItemOf(tiles[2]));

        QPointer<FixtureTileController> gone = tiles[1];
        destroyPlaced(placedItemOf(tiles[1]));
        // The count drops as soon as destroyPlaced returns, while the object itself is gone only
        // after the next frame, so the pointer is checked after a step.
        QCOMPARE(c->DataContainer.count(), 2);
        stepFrames(1);
        QVERIFY(!gone);
        c->DataContainer.clear();
        QCOMPARE(c->DataContainer.count(), 0);
    }

    // A task lives as long as the object it was started on. One is tied to a screen's controller,
    // the other to an item handed to keepAlive, and both are watched across a screen change.
    void screenTasksEndWithTheScreenLongLivedOnesSurvive()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("FixtureScreenA"));
        auto *longLived = new QQuickItem;
        longLived->setObjectName("Keeper");
        Screens::instance().keepAlive(longLived);
        int screenSteps = 0, keptSteps = 0;
        startTask(controllerOf("FixtureScreenA"), countFrames(screenSteps));
        startTask(longLived, countFrames(keptSteps));
        stepFrames(2);
        QCOMPARE(Screens::instance().findObject("Keeper"), longLived);
        Screens::instance().open("FixtureScreenB");
        stepFrames(3);
        // Taken after the change has settled; the following three frames must add nothing to it.
        const int stepsAtChange = screenSteps;
        stepFrames(3);
        QCOMPARE(screenSteps, stepsAtChange);
        // The kept task misses no frame during the change: 2 + 3 + 3 = 8.
        QCOMPARE(keptSteps, 8);
        QCOMPARE(Screens::instance().findObject("Keeper"), longLived);
        QVERIFY(Screens::instance().findObject("txtTitle"));
        // btnGo was on FixtureScreenA alone, so finding nothing shows that lookups no longer reach
        // the replaced screen.
        QVERIFY(!Screens::instance().findObject("btnGo"));
    }
};

// The Q_OBJECT classes are defined in a .cpp file, so the generated moc code has to be included
// after them or their meta-objects would be missing at link time.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
