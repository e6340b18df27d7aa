/*
 * Checks the helpers that screens share: a grid fitted to the device, a frame animation, a
 * rotator, and a scroll view that gives drags across its direction to its parent. Apart from the
 * plain table for the routing rule, the tests open a small fixture screen, find the controller or
 * item by type or name, and step frames of a chosen length, so that results follow from arithmetic
 * and not from the clock. The nested list is the exception: it receives real mouse and touch
 * events, spaced by short waits.
 */
#include "Controller.h"
#include "DeviceServices.h"
#include "ImageAnimator.h"
#include "Log.h"
#include "Lookup.h"
#include "ScreenHelper.h"
#include "Screens.h"
#include "ScrollRectEx.h"
#include "Slow_Rotator.h"
#include "SpriteImage.h"
#include "TestEnv.h"

#include <QQuickWindow>
#include <QtTest>

using namespace tvx;
using tvx::test::openController;
using tvx::test::stepFrames;

namespace {

QObject *named(const char *name) { return Screens::instance().findObject(name); }

} // namespace

class TestScreenUtils : public QObject
{
    Q_OBJECT
private slots:
    void gridFitsTheScreen_data()
    {
        // The diagonal is that of the pixels divided by the dpi: for 1080 x 1920 it is about 2203
        // pixels, and at 480 dpi 4.589 inches. The long row has the largest diagonal and still
        // gets one column, so size alone does not decide.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("match");
        QTest::addColumn<double>("diagonal");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("cellWidth");
        // Scaler 1080 x 1920, grid spacing 12, margin 1 % of the width.
        // phone: scale 1, (1080 - 10.8) - 2 x 12
        QTest::newRow("phone 1080x1920@480") << 1080 << 1920 << 480.0 << 0.5 << 4.589 << 1 << 1045.2;
        // tablet: scale (1536/1080 + 2048/1920) / 2, (768 - 15.36) / scale - 12
        QTest::newRow("tablet 1536x2048@264") << 1536 << 2048 << 264.0 << 0.5 << 9.697 << 2 << 592.8;
        // large but long: scale (1200/1080 + 2400/1920) / 2, (1200 - 12) / scale - 24
        QTest::newRow("long 1200x2400@200") << 1200 << 2400 << 200.0 << 0.5 << 13.416 << 1 << 982.306;
        // odd width halves towards zero; a match above 1 counts as 1: scale 2048/1920
        QTest::newRow("odd width, match clamped") << 1537 << 2048 << 264.0 << 1.5 << 9.699 << 2 << 693.591;
    }
    void gridFitsTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, dpi);
        QFETCH(double, match);
        QFETCH(double, diagonal);
        QFETCH(int, columns);
        QFETCH(double, cellWidth);
        test::ScreenEnv env;
        // Set before the screen is opened, so that the helper finds these metrics when it starts.
        DeviceServices::setScreenMetrics(ScreenMetrics{width, height, dpi});
        Screens::instance().open("GridFixture");
        stepFrames(1); // open, not started yet
        // The match has to be set in the gap between opening and starting. That is why this test
        // calls open() and steps the frames itself, unlike the others, which use env.openScreen().
        named("scaler")->setProperty("matchWidthOrHeight", match);
        stepFrames(1);
        auto *helper = openController<ScreenHelper>();
        QVERIFY(helper);
        QVERIFY(qAbs(helper->DeviceDiagonalSizeInInches() - diagonal) < 0.01);
        QObject *grid = named("tiles");
        QCOMPARE(grid->property("columns").toInt(), columns);
        const double w = grid->property("cellWidth").toDouble();
        QVERIFY2(qAbs(w - cellWidth) < 0.02, qPrintable(QString::number(w)));
        // The height follows from the width: 1045.2 / 1.77 is about 590.5.
        QVERIFY(qAbs(grid->property("cellHeight").toDouble() - cellWidth / 1.77) < 0.02);
    }

    void animationShowsFramesAtItsOwnRate()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("AnimationFixture"));
        auto *animator = openController<ImageAnimator>();
        QVERIFY(animator);
        QVERIFY(Controller::bindingErrors().isEmpty());
        const QList<QImage> frames{test::solidImage(Qt::red), test::solidImage(Qt::green), test::solidImage(Qt::blue)};
        // Opening the screen may already have run some frames, so the state is set by hand to a
        // known start.
        animator->frames = frames;
        animator->ImageIndex = 0;
        animator->_t = 0;

        stepFrames(1, 0.25); // 10 a second: two frames in a quarter second
        // ImageIndex is the frame to be shown next, one ahead of the picture on view. After 0.25 s
        // at 0.1 s a frame, frames 0 and 1 have been shown, the index is 2 and 0.05 s is left
        // over.
        QCOMPARE(animator->ImageIndex, 2);
        QCOMPARE(animator->im_Loading.sprite(), frames[1]);
        QVERIFY(qAbs(animator->_t - 0.05f) < 1e-4f);

        // 0.05 + 0.06 = 0.11 s is enough for one frame: the last picture is shown, the index wraps
        // to 0 and 0.01 s remains, which the next step raises to 0.06.
        stepFrames(1, 0.06); // 0.05 carried: one more, then back to the first
        QCOMPARE(animator->ImageIndex, 0);
        QCOMPARE(animator->im_Loading.sprite(), frames[2]);

        stepFrames(1, 0.05); // 0.06 not yet spent
        auto *panel = qobject_cast<QQuickItem *>(named("pnLoading"));
        panel->setVisible(false);
        // These 1.25 s would be worth twelve frames if the animation went on while hidden.
        stepFrames(5, 0.25);
        QCOMPARE(animator->ImageIndex, 0); // hidden: stands still
        panel->setVisible(true);
        // Had the 0.06 s from before been kept, this step would make 0.12 s and show a frame. The
        // index staying at 0 proves the fresh start; the next step then reaches 0.11 s and shows
        // frame 0.
        stepFrames(1, 0.06); // shown again: the time starts from zero, the index carries on
        QCOMPARE(animator->ImageIndex, 0);
        stepFrames(1, 0.05);
        QCOMPARE(animator->ImageIndex, 1);
        QCOMPARE(animator->im_Loading.sprite(), frames[0]);

        // Frames given by a layout as picture addresses; an unreadable one is logged.
        QVERIFY(frames[2].save(env.path("blue.png")));
        const QList<QUrl> sources{QUrl::fromLocalFile(env.path("blue.png")), QUrl::fromLocalFile(env.path("none.png"))};
        QVERIFY(animator->setProperty("frames", QVariant::fromValue(sources)));
        // The unreadable picture keeps its place in the list, so the count still matches the
        // addresses given.
        QCOMPARE(animator->frames.size(), 2);
        QCOMPARE(animator->frames[0].pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(Log::containsPart("Animation frame not readable: file://"));

        // Fewer frames given while the index is past them: it starts over.
        animator->frames = frames;
        // Index 2 does not exist in a list of one. The next frame due has to show picture 0, after
        // which the index wraps to 0 again.
        animator->ImageIndex = 2;
        QVERIFY(animator->setProperty("frames", QVariant::fromValue(QList<QUrl>{sources.first()})));
        stepFrames(1, 0.1);
        QCOMPARE(animator->ImageIndex, 0);
        QCOMPARE(animator->im_Loading.sprite().pixelColor(0, 0), QColor(Qt::blue));
    }

    void rotationIsPerFrameNotPerSecond()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("AnimationFixture"));
        auto *rotator = openController<Slow_Rotator>();
        QVERIFY(rotator);
        const float before = rotator->orientation().toEulerAngles().z();
        // Ten frames of very different length must turn the item by 30 degrees in all, 3 for each
        // frame. A turn measured by time would give nearly everything to the first five.
        stepFrames(5, 0.5);
        stepFrames(5, 0.001);
        QVERIFY(qAbs(rotator->orientation().toEulerAngles().z() - before - 30.0f) < 0.01f);
        // The item is drawn turned about its centre.
        auto *spinner = qobject_cast<QQuickItem *>(named("spinner"));
        // The point (20, 20) is the centre of the spinner and must stay where it was, while the
        // corner must move. With a turn about the corner it would be the other way round.
        const QPointF centre = spinner->mapToScene(QPointF(20, 20));
        const QPointF corner = spinner->mapToScene(QPointF(0, 0));
        QVERIFY(qAbs(centre.x() - 20) < 0.01 && qAbs(centre.y() - 20) < 0.01);
        QVERIFY(qAbs(corner.x()) > 0.5);
    }

    void dragRouting_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QPointF>("movement");
        QTest::addColumn<bool>("toParent");
        // The larger part of the movement decides: (-30, 10) counts as sideways, whatever its
        // sign. A view passes on a drag along a direction it does not scroll in, so one that
        // scrolls both ways keeps everything. An exact diagonal stays with the view, even with one
        // that does not scroll at all.
        QTest::newRow("vertical view, sideways") << false << true << QPointF(30, 10) << true;
        QTest::newRow("vertical view, sideways to the left") << false << true << QPointF(-30, 10) << true;
        QTest::newRow("vertical view, diagonal") << false << true << QPointF(10, 10) << false;
        QTest::newRow("vertical view, along") << false << true << QPointF(10, -30) << false;
        QTest::newRow("horizontal view, along") << true << false << QPointF(30, 10) << false;
        QTest::newRow("horizontal view, across") << true << false << QPointF(10, 30) << true;
        QTest::newRow("horizontal view, diagonal") << true << false << QPointF(-10, 10) << false;
        QTest::newRow("both ways") << true << true << QPointF(30, 1) << false;
        QTest::newRow("neither, sideways") << false << false << QPointF(30, 10) << true;
        QTest::newRow("neither, up") << false << false << QPointF(0, -30) << true;
        QTest::newRow("neither, diagonal") << false << false << QPointF(10, 10) << false;
    }
    void dragRouting()
    {
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        QFETCH(QPointF, movement);
        QFETCH(bool, toParent);
        QCOMPARE(ScrollRectEx::routesToParent(horizontal, vertical, movement), toParent);
    }

    // A vertical list in a horizontal pager, dragged with the mouse or a finger.
    void nestedListPassesSidewaysDragsToThePager_data()
    {
        // The steps are negative because content moves with the pointer: dragging left or up makes
        // contentX or contentY grow, which is what the test looks for.
        QTest::addColumn<bool>("touch");
        QTest::addColumn<QPointF>("step");
        QTest::addColumn<bool>("pagerMoves");
        QTest::addColumn<bool>("listMoves");
        for (bool touch : {false, true}) {
            const char *by = touch ? "touch" : "mouse";
            QTest::addRow("%s sideways", by) << touch << QPointF(-30, -10) << true << false;
            QTest::addRow("%s up", by) << touch << QPointF(-5, -30) << false << true;
            QTest::addRow("%s diagonal stays with the list", by) << touch << QPointF(-20, -20) << false << true;
            QTest::addRow("%s mostly sideways", by) << touch << QPointF(-30, -25) << true << false;
            QTest::addRow("%s mostly up", by) << touch << QPointF(-25, -30) << false << true;
        }
    }
    void nestedListPassesSidewaysDragsToThePager()
    {
        QFETCH(bool, touch);
        QFETCH(QPointF, step);
        QFETCH(bool, pagerMoves);
        QFETCH(bool, listMoves);
        test::ScreenEnv env;
        QQuickWindow &window = env.runtime().window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(env.openScreen("PagerFixture"));
        QObject *pager = named("pager");
        QObject *list = named("list");
        auto *nested = qobject_cast<ScrollRectEx *>(named("nested"));
        QVERIFY(pager && list && nested);
        QCOMPARE(nested->view(), list);

        // Static, so that one touch device is registered and shared by all the rows.
        static QPointingDevice *finger = QTest::createTouchDevice();
        QPoint at(150, 600);
        if (touch)
            QTest::touchEvent(&window, finger).press(0, at, &window);
        else
            QTest::mousePress(&window, Qt::LeftButton, {}, at);
        bool routedWhileDragging = false;
        for (int i = 0; i < 6; ++i) {
            at += step.toPoint();
            if (touch) {
                QTest::qWait(16);
                QTest::touchEvent(&window, finger).move(0, at, &window);
            } else {
                QTest::mouseMove(&window, at, 16);
            }
            // Gathered during the drag, because routeToParent is expected to be false again once
            // the button or finger is released.
            routedWhileDragging = routedWhileDragging || nested->routeToParent;
        }
        if (touch)
            QTest::touchEvent(&window, finger).release(0, at, &window);
        else
            QTest::mouseRelease(&window, Qt::LeftButton, {}, at, 16);
        stepFrames(2);

        // Exactly one of the two may have moved in each row, so a drag that scrolls both the pager
        // and the list fails as well.
        QCOMPARE(pager->property("contentX").toDouble() > 0, pagerMoves);
        QCOMPARE(list->property("contentY").toDouble() > 0, listMoves);
        QCOMPARE(routedWhileDragging, pagerMoves);
        QCOMPARE(nested->routeToParent, false);
        // Both take drags again afterwards.
        QVERIFY(pager->property("interactive").toBool());
        // Checked after both kinds of drag: a view left switched off by the routing would ignore
        // the user's next one.
        QVERIFY(list->property("interactive").toBool());
    }
};

QTEST_MAIN(TestScreenUtils)
#include "tst_screen_utils.moc"
