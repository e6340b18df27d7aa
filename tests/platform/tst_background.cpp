#include "Background.h"
#include "BlockingHttp.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestServer.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace tvx;
using tvx::test::stepFrames;
using tvx::test::stepUntil;
using tvx::test::TestServer;

namespace {

struct Outcome
{
    bool resumed = false;
    bool resumedOnUiThread = false;
    quint64 frame = 0;
    BlockingResponse response;
    QThread *workerThread = nullptr;
};

// The form feature code uses: a blocking exchange off the UI thread.
Task fetchInBackground(QString url, Outcome *out)
{
    QThread *worker = nullptr;
    auto job = inBackground([url, &worker] {
        worker = QThread::currentThread();
        Log::write(QStringLiteral("Fetching in the background"));
        return BlockingHttp::request("GET", url);
    });
    const BlockingResponse response = co_await job;
    out->response = response;
    out->workerThread = worker;
    out->resumed = true;
    out->resumedOnUiThread = QThread::currentThread() == qApp->thread();
    out->frame = FrameLoop::instance().frameNumber();
}

// Counts how often it is destroyed, to see that a dropped result is freed once.
struct Counted
{
    std::shared_ptr<std::atomic<int>> destroyed;
    explicit Counted(std::shared_ptr<std::atomic<int>> d) : destroyed(std::move(d)) {}
    Counted(Counted &&other) noexcept : destroyed(std::exchange(other.destroyed, {})) {}
    ~Counted()
    {
        if (destroyed)
            ++*destroyed;
    }
};

struct Owner : QObject
{
    int touched = 0;
};

// Touches its owner after the wait: resuming after the owner is freed would be
// a use-after-free that AddressSanitizer reports.
Task waitOnGate(Owner *owner, QSemaphore *gate, std::shared_ptr<std::atomic<int>> destroyed)
{
    auto job = inBackground([gate, destroyed] {
        gate->acquire();
        return Counted(destroyed);
    });
    Counted c = co_await job;
    ++owner->touched;
}

Task voidThenThrow(bool *ranVoid, bool *afterThrow)
{
    auto plain = inBackground([ranVoid] { *ranVoid = true; });
    co_await plain;
    auto failing = inBackground([]() -> int { throw std::runtime_error("boom"); });
    co_await failing;
    *afterThrow = true;
}

} // namespace

class TestBackground : public QObject
{
    Q_OBJECT
private slots:
    void resultArrivesWhileFramesGoOn()
    {
        test::TempEnv env;
        Settings::instance().set("BlockingTimeoutSeconds", "5");
        TestServer server;
        TestServer::Reply reply;
        reply.body = "late answer";
        reply.delayMs = 300;
        server.get("/late", reply);

        Outcome out;
        auto *owner = new QObject;
        const quint64 startFrame = FrameLoop::instance().frameNumber();
        startTask(owner, fetchInBackground(server.url("/late"), &out));
        QVERIFY(!out.resumed);
        QVERIFY(stepUntil([&] { return out.resumed; }));
        QVERIFY(out.resumedOnUiThread);
        QVERIFY(out.workerThread && out.workerThread != qApp->thread());
        QVERIFY(out.response.answered);
        QCOMPARE(out.response.body, QByteArray("late answer"));
        // The UI thread was free: many frames ran while the worker waited.
        QVERIFY2(out.frame - startFrame > 10, qPrintable(QString::number(out.frame - startFrame)));
        QVERIFY(Log::contains("Fetching in the background"));
        delete owner;
    }

    void ownerGoneMeanwhileNothingResumes()
    {
        test::TempEnv env;
        QSemaphore gate;
        auto destroyed = std::make_shared<std::atomic<int>>(0);
        auto *owner = new Owner;
        startTask(owner, waitOnGate(owner, &gate, destroyed));
        stepFrames(3);
        QCOMPARE(owner->touched, 0);
        const int tasksWithIt = FrameLoop::instance().taskCount();
        delete owner;
        gate.release();
        QVERIFY(waitForBackgroundWork(5000));
        stepFrames(3);
        QCOMPARE(FrameLoop::instance().taskCount(), tasksWithIt - 1);
        // The worker's result was dropped and freed (moved-from copies don't count).
        QCOMPARE(destroyed->load(), 1);
    }

    void resumesAfterTheWorkerInAFrameAndPhaseOfItsOwn()
    {
        test::TempEnv env;
        QSemaphore gate;
        auto destroyed = std::make_shared<std::atomic<int>>(0);
        Owner owner;
        startTask(&owner, waitOnGate(&owner, &gate, destroyed));
        stepFrames(5);
        QCOMPARE(owner.touched, 0); // still waiting: the frames did not block on it
        gate.release();
        QVERIFY(stepUntil([&] { return owner.touched == 1; }, 2000));
        QCOMPARE(destroyed->load(), 1);
    }

    // The event-driven handle belongs to the UI thread: a worker is refused,
    // never left with a request nobody drives.
    void asyncRequestFromAWorkerIsRefused()
    {
        test::TempEnv env;
        HttpOutcome outcome = HttpOutcome::Pending;
        std::thread worker([&] { outcome = Http::get(QStringLiteral("http://127.0.0.1:1/x"))->outcome(); });
        worker.join();
        QCOMPARE(outcome, HttpOutcome::NetworkError);
        QVERIFY(Log::contains("Asynchronous request refused off the UI thread: http://127.0.0.1:1/x"));
        QCOMPARE(Http::inFlight(), 0);
    }

    // Work handed ahead: the result of the worker that began it, else done
    // by the taker at once, never waiting behind a busy pool; dropped before
    // any worker began it, it is never done.
    void aheadNeverWaitsBehindBusyWorkers()
    {
        test::TempEnv env;
        QThread *ranOn = nullptr;
        {
            QSemaphore begun, finish;
            Ahead<int> running([&] {
                ranOn = QThread::currentThread();
                begun.release();
                finish.acquire();
                return 9;
            });
            QVERIFY(begun.tryAcquire(1, 5000));
            finish.release();
            QCOMPARE(running.take(), 9);
            QVERIFY(ranOn != qApp->thread());
        }

        // The pool's eight workers held until the end.
        QSemaphore held, gate;
        for (int i = 0; i < 8; ++i)
            detail::runOnWorker([&] {
                held.release();
                gate.acquire();
            });
        QVERIFY(held.tryAcquire(8, 5000));
        Ahead<int> queued([&] {
            ranOn = QThread::currentThread();
            return 7;
        });
        QCOMPARE(queued.take(), 7);
        QCOMPARE(ranOn, qApp->thread());
        bool droppedRan = false;
        {
            Ahead<int> dropped([&] {
                droppedRan = true;
                return 1;
            });
        }
        gate.release(8);
        QVERIFY(waitForBackgroundWork(5000));
        QVERIFY(!droppedRan);
    }

    void voidWorkAndFailingWork()
    {
        test::TempEnv env;
        bool ranVoid = false;
        bool afterThrow = false;
        Owner owner;
        startTask(&owner, voidThenThrow(&ranVoid, &afterThrow));
        QVERIFY(stepUntil([] { return Log::contains("A frame task failed with an exception"); }, 2000));
        QVERIFY(ranVoid);
        QVERIFY(!afterThrow);
        stepFrames(1);
        QCOMPARE(FrameLoop::instance().taskCount(), 0);
    }
};

QTEST_MAIN(TestBackground)
#include "tst_background.moc"
