/*
 * Checks how the frame loop schedules coroutine tasks: in which frame and phase a wait ends, when
 * a task dies, and when the loop needs to tick at all. Small tasks record or count their steps,
 * and the tests advance the loop by hand with stepFrames, by tick with a manual clock, or through
 * a Runtime in real time. The loop is a single instance shared by all the tests, so tasks, updates
 * and clocks must be gone at the end of a test; several tests expect a task count of zero.
 */
#include "Background.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Screens.h"
#include "TestServer.h"
#include "TestEnv.h"

#include <QtTest>

using namespace tvx;
using tvx::test::stepFrames;

namespace {

// Records in which frame and phase each step of a task ran.
struct Trace
{
    QStringList events;
    void mark(const QString &what)
    {
        const FrameLoop &loop = FrameLoop::instance();
        // Gives for example "end@7e" for a step in the end phase of frame 7 and "next@8" for one
        // in the normal phase of frame 8.
        events.append(QStringLiteral("%1@%2%3").arg(what).arg(loop.frameNumber()).arg(loop.inEndOfFrame() ? "e" : ""));
    }
};

// The coroutine holds only a reference, so the trace must outlive the task. The tests declare the
// trace before the owner, so the owner, and the task with it, is destroyed first.
Task waits(Trace &trace)
{
    trace.mark("start");
    co_await endOfFrame();
    trace.mark("end");
    co_await nextFrame();
    trace.mark("next");
    co_await seconds(0.5);
    trace.mark("seconds");
}

Task child(Trace &trace)
{
    trace.mark("child");
    co_await nextFrame();
    trace.mark("child-resumed");
}

Task outerTask(Trace &trace)
{
    co_await child(trace);
    trace.mark("parent-after-child");
}

struct Owner : QObject
{
    int touched = 0;
};

// Touches its owner after every wait: resuming it after the owner is freed
// would be a use-after-free that AddressSanitizer reports.
Task touchOwner(Owner *owner)
{
    // Has no end of its own; it stops only when the loop destroys the suspended coroutine, which
    // here happens through the owner.
    for (;;) {
        co_await nextFrame();
        ++owner->touched;
    }
}

Task countFrames(int &steps)
{
    for (;;) {
        co_await nextFrame();
        ++steps;
    }
}

// The pointer is taken by value, so the request lives at least as long as the task that waits for
// it.
Task waitFor(std::shared_ptr<HttpRequest> request)
{
    co_await completion(request);
}

Task waitSeconds(double s)
{
    co_await seconds(s);
}

Task framesThenDone(int frames, bool *done)
{
    // The flag is set in the frame where the last wait ends, so 3 takes three frames; with 0 it
    // would be set at once, inside startTask.
    for (int i = 0; i < frames; ++i)
        co_await nextFrame();
    *done = true;
}

} // namespace

class TestFrameLoop : public QObject
{
    Q_OBJECT
private slots:
    void waitsResumeInTheirFrameAndPhase()
    {
        test::TempEnv env;
        FrameLoop &loop = FrameLoop::instance();
        const quint64 f0 = loop.frameNumber();
        Trace trace;
        QObject owner;
        startTask(&owner, waits(trace));
        // Started between frames: runs at once up to its first wait.
        QCOMPARE(trace.events, QStringList{QStringLiteral("start@%1").arg(f0)});
        stepFrames(1, 0.1); // frame f0+1: the end-of-frame wait is over at its end
        stepFrames(1, 0.1); // f0+2: the next-frame wait
        QCOMPARE(trace.events,
                 (QStringList{QStringLiteral("start@%1").arg(f0), QStringLiteral("end@%1e").arg(f0 + 1),
                              QStringLiteral("next@%1").arg(f0 + 2)}));
        // Half a second at 0.1 s a frame: not before five more frames.
        stepFrames(4, 0.1);
        QCOMPARE(trace.events.size(), 3);
        stepFrames(1, 0.1);
        // The timed wait begins in frame f0+2. Frames f0+3 to f0+6 add up to 0.4 s, and f0+7
        // reaches the half second.
        QCOMPARE(trace.events.last(), QStringLiteral("seconds@%1").arg(f0 + 7));
        QCOMPARE(loop.taskCount(), 0);
    }

    void endOfFrameAwaitedInAFrameResumesInThatFrame()
    {
        test::TempEnv env;
        Trace trace;
        QObject owner;
        // The trace is passed as a parameter and not captured: a coroutine keeps its parameters in
        // its own frame, but a lambda's captures stay in the lambda object.
        auto task = [](Trace &t) -> Task {
            co_await nextFrame();
            t.mark("task");
            co_await endOfFrame();
            t.mark("end");
            co_await endOfFrame(); // awaited in the end phase: the next frame's end
            t.mark("end2");
        };
        startTask(&owner, task(trace));
        // Read before stepping: the task is suspended between frames, so its first wait ends in
        // the next frame.
        const quint64 f = FrameLoop::instance().frameNumber() + 1;
        stepFrames(2);
        QCOMPARE(trace.events, (QStringList{QStringLiteral("task@%1").arg(f), QStringLiteral("end@%1e").arg(f),
                                            QStringLiteral("end2@%1e").arg(f + 1)}));
    }

    void awaitedTaskRunsInsideItsCaller()
    {
        test::TempEnv env;
        Trace trace;
        QObject owner;
        startTask(&owner, outerTask(trace));
        stepFrames(1);
        // "child" is recorded during startTask, the other two in the single frame stepped: the
        // caller goes on in the same frame in which the awaited task ends, without losing one.
        QCOMPARE(trace.events.size(), 3);
        QVERIFY(trace.events[1].startsWith("child-resumed"));
        QVERIFY(trace.events[2].startsWith("parent-after-child"));
        QCOMPARE(FrameLoop::instance().taskCount(), 0);
    }

    void taskDiesWithItsOwnerWithoutResuming()
    {
        test::TempEnv env;
        auto *owner = new Owner;
        startTask(owner, touchOwner(owner));
        stepFrames(3);
        QCOMPARE(owner->touched, 3);
        QCOMPARE(FrameLoop::instance().taskCount(), 1);
        delete owner;
        stepFrames(3); // would touch freed memory if resumed
        QCOMPARE(FrameLoop::instance().taskCount(), 0);
    }

    void nestedTaskDiesWithTheOwnerOfItsCaller()
    {
        test::TempEnv env;
        auto *owner = new Owner;
        // The owner is known only to the outer task. The inner one has to go with its caller,
        // although it is the inner one that is suspended in the wait.
        auto outer = [](Owner *o) -> Task { co_await touchOwner(o); };
        startTask(owner, outer(owner));
        stepFrames(2);
        QCOMPARE(owner->touched, 2);
        delete owner;
        stepFrames(2);
        QCOMPARE(FrameLoop::instance().taskCount(), 0);
    }

    void taskWithoutOwnerRunsUntilDone()
    {
        test::TempEnv env;
        int steps = 0;
        startTask(nullptr, countFrames(steps));
        stepFrames(5);
        QCOMPARE(steps, 5);
        // Without an owner nothing else ends this endless task, and it holds a reference to the
        // local counter, so it must be dropped before the test returns.
        FrameLoop::instance().reset();
        stepFrames(1);
        QCOMPARE(steps, 5);
    }

    void updatesGetTheFrameDurationAndStopWithTheirOwner()
    {
        test::TempEnv env;
        auto *owner = new QObject;
        double total = 0;
        int calls = 0;
        FrameLoop::instance().addUpdate(owner, [&](double dt) {
            total += dt;
            ++calls;
        });
        stepFrames(4, 0.25);
        QCOMPARE(calls, 4);
        // A quarter is exact in binary, so four of them add up to 1.0 without rounding.
        QCOMPARE(total, 1.0);
        delete owner;
        stepFrames(2, 0.25);
        QCOMPARE(calls, 4);
    }

    void injectableClockDrivesTime()
    {
        test::TempEnv env;
        ManualClock clock;
        FrameLoop &loop = FrameLoop::instance();
        loop.setClock(&clock);
        int steps = 0;
        QObject owner;
        auto task = [](int &s) -> Task {
            co_await seconds(2);
            ++s;
        };
        loop.tick(); // the first tick only takes the clock's reading
        startTask(&owner, task(steps));
        // The two-second wait is crossed in two uneven ticks: after 1.5 s it must still hold, and
        // the further 0.5 s ends it.
        clock.advance(1.5);
        loop.tick();
        QCOMPARE(loop.frameDuration(), 1.5);
        QCOMPARE(steps, 0);
        clock.advance(0.5);
        loop.tick();
        QCOMPARE(steps, 1);
        // The loop outlives this test while the clock is a local variable, so the loop must let go
        // of it here.
        loop.setClock(nullptr);
    }

    // Idle: nothing waits for a frame. A request or a worker in flight does not
    // keep the loop ticking; its end wakes it.
    void wantsFramesOnlyWhenSomethingNeedsThem()
    {
        test::TempEnv env;
        test::TestServer server;
        test::TestServer::Reply never;
        never.never = true;
        server.get("/never", never);
        FrameLoop &loop = FrameLoop::instance();
        stepFrames(2);
        QVERIFY(!loop.wantsFrames());
        {
            // Each block has its own owner, whose end takes the task or update along, so one
            // block's reason for frames cannot carry over into the next.
            Owner owner;
            startTask(&owner, waitFor(Http::get(server.url("/never"))));
            QVERIFY(!loop.wantsFrames());
        }
        stepFrames(1);
        {
            Owner owner;
            startTask(&owner, waitSeconds(1.0));
            QVERIFY(loop.wantsFrames());
        }
        stepFrames(1);
        {
            Owner owner;
            loop.addUpdate(&owner, [](double) {});
            QVERIFY(loop.wantsFrames());
        }
        stepFrames(1);
        QVERIFY(!loop.wantsFrames());
    }

    // What the app's frame timer asks before it waits for the display's next
    // beat: whether a wait has ended, and when the earliest wait for time is over.
    void tellsWhenTheNextFrameIsDue()
    {
        test::TempEnv env;
        test::TestServer server;
        server.get("/x", test::TestServer::json("{}"));
        ManualClock clock;
        FrameLoop &loop = FrameLoop::instance();
        loop.setClock(&clock);
        loop.tick();
        QVERIFY(!loop.wantsFrameNow());
        // -1 stands for no timed wait at all, as distinct from 0 or more seconds still to go.
        QCOMPARE(loop.secondsToNextTimedWait(), -1.0);

        Owner owner;
        startTask(&owner, waitSeconds(2.0));
        clock.advance(0.5);
        loop.tick();
        // 0.5 of the 2 seconds have passed, which leaves 1.5. The timed wait is not over, so no
        // frame is due yet.
        QVERIFY(qAbs(loop.secondsToNextTimedWait() - 1.5) < 1e-6);
        QVERIFY(!loop.wantsFrameNow());

        const auto request = Http::get(server.url("/x"));
        startTask(&owner, waitFor(request));
        QVERIFY(!loop.wantsFrameNow());
        QTRY_VERIFY_WITH_TIMEOUT(request->isDone(), 5000); // no frame runs meanwhile
        // The request ended through the event loop alone; its task can go on only in a frame, so
        // one is due now.
        QVERIFY(loop.wantsFrameNow());
        loop.tick();
        // That tick resumed the waiting task. The timed wait is still open, but the clock has not
        // moved, so nothing is due.
        QVERIFY(!loop.wantsFrameNow());
        loop.setClock(nullptr);
    }

    // The app's frame timer stops when idle and starts again when work comes.
    void realTimeLoopSleepsWhenIdle()
    {
        test::TempEnv env;
        RuntimeOptions options;
        options.dataDir = env.dataDir();
        options.prefsFile = env.prefsFile();
        Runtime runtime(options);
        FrameLoop &loop = FrameLoop::instance();
        // Lets the frames that starting up may cause run out before the idle frame number is
        // taken.
        QTest::qWait(100);
        const quint64 idleFrame = loop.frameNumber();
        QTest::qWait(200);
        QCOMPARE(loop.frameNumber(), idleFrame);

        Owner owner;
        bool done = false;
        startTask(&owner, framesThenDone(3, &done));
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        // At least three, not exactly three: the timer may run further frames before it stops
        // again.
        QVERIFY(loop.frameNumber() >= idleFrame + 3);
        QTest::qWait(100);
        const quint64 afterTask = loop.frameNumber();
        QTest::qWait(200);
        QCOMPARE(loop.frameNumber(), afterTask);
    }

    void stepUntilReportsWhetherThePredicateHeld()
    {
        test::TempEnv env;
        int steps = 0;
        QObject owner;
        startTask(&owner, countFrames(steps));
        QVERIFY(test::stepUntil([&] { return steps >= 10; }, 100));
        // A predicate that never holds must make stepUntil give up at its bound and return false,
        // which is what turns a hanging wait into a failed test elsewhere.
        QVERIFY(!test::stepUntil([] { return false; }, 5));
    }
};

QTEST_MAIN(TestFrameLoop)
#include "tst_frameloop.moc"
