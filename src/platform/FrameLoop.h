#pragma once

#include "Task.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace tvx {

// Where the frame loop takes its time from. The app uses real time; tests
// step frames with a duration of their choosing.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double now() = 0; // seconds
};

class RealClock : public Clock
{
public:
    RealClock() { m_timer.start(); }
    double now() override { return double(m_timer.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_timer;
};

class ManualClock : public Clock
{
public:
    double now() override { return m_now; }
    void advance(double dt) { m_now += dt; }

private:
    double m_now = 0;
};

// One per process. Each frame: start hooks (controllers of screens opened last
// frame), per-frame updates, HTTP polling, tasks whose wait is over, drawing,
// tasks waiting for the end of the frame, then the screen changes asked for.
class FrameLoop
{
public:
    static FrameLoop &instance();

    // Runs `task` at once until its first wait. Bound to `owner`: when the
    // owner is destroyed the task is destroyed without being resumed again.
    // A null owner runs the task until it finishes.
    void start(QObject *owner, Task task);

    using Update = std::function<void(double dt)>;
    void addUpdate(QObject *owner, Update update);
    void atFrameStart(QObject *owner, std::function<void()> hook); // once, at the next frame's start
    void setDrawHook(std::function<void()> draw);
    void setEndOfFrameHook(std::function<void()> hook);            // screen changes
    // Something a task waits for has happened, or work that needs frames was
    // added (UI thread): the hook asks for frames again.
    void setWakeHook(std::function<void()> hook);
    void wake();
    // A wait has ended (a request, a worker) or a screen change was asked
    // for: the next frame is wanted at once, not at the display's next beat.
    void wakeNow();
    // Whether the next frame should come at once: after wakeNow, for start
    // hooks, or for a task whose request or worker has ended.
    bool wantsFrameNow() const;
    // Loop seconds until the earliest wait for time is over; negative when
    // no task waits for time.
    double secondsToNextTimedWait() const;
    // Whether anything needs the next frame: a start hook, a per-frame update,
    // or a task waiting for a frame, the end of one, time, or an ended wait.
    // Tasks waiting for a request or a worker wake the loop when those end.
    bool wantsFrames() const;
    // The next tick counts from now (after the loop was idle).
    void restartClock();

    void setClock(Clock *clock);  // not owned; null restores the real clock
    void tick();                  // one frame with dt from the clock
    void runFrame(double dt);     // one frame of the given duration

    double time() const { return m_time; }
    double frameDuration() const { return m_dt; }
    quint64 frameNumber() const { return m_frame; }
    bool inEndOfFrame() const { return m_inEndPhase; }
    bool inFrame() const { return m_inFrame; }
    int taskCount() const;

    // Destroys every task (tests, shutdown).
    void reset();

    void suspend(std::coroutine_handle<Task::promise_type> h, TaskWait wait);

private:
    FrameLoop();
    ~FrameLoop();
    void resume(const std::shared_ptr<TaskRecord> &record);
    void sweep();
    void runTasks(bool endPhase);
    bool isDue(const TaskRecord &r, bool endPhase) const;

    std::vector<std::shared_ptr<TaskRecord>> m_tasks;
    struct UpdateEntry
    {
        QPointer<QObject> owner;
        Update fn;
    };
    std::list<UpdateEntry> m_updates;
    struct StartHook
    {
        QPointer<QObject> owner;
        std::function<void()> fn;
    };
    std::vector<StartHook> m_startHooks;
    std::function<void()> m_draw;
    std::function<void()> m_endHook;
    std::function<void()> m_wakeHook;
    std::unique_ptr<RealClock> m_realClock;
    Clock *m_clock = nullptr;
    double m_lastClock = -1;
    double m_time = 0;
    double m_dt = 0;
    quint64 m_frame = 0;
    bool m_inEndPhase = false;
    bool m_inFrame = false;
    bool m_frameNow = false;
};

// Starts `task` on `owner` (the usual way feature code starts a frame task).
inline void startTask(QObject *owner, Task task) { FrameLoop::instance().start(owner, std::move(task)); }

} // namespace tvx
