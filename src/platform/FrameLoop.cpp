/*
 * Runs all frame work on one thread of control: `tick` measures the time step and `runFrame` goes
 * through hooks, updates, HTTP, tasks, drawing and the end phase in a fixed order. A task is a
 * coroutine tracked by a shared record; it runs until it waits, `suspend` stores what it waits
 * for, and `isDue` decides in which later phase `resume` continues it. Ended records stay in the
 * list until `sweep` frees their coroutine frames between resumes. Adding work calls the wake
 * hook, while the `wants...` queries tell the hook's owner whether and how soon to run another
 * frame.
 */
#include "FrameLoop.h"

#include "Http.h"
#include "Log.h"

#include <algorithm>

namespace tvx {

namespace detail {
void suspendOn(std::coroutine_handle<Task::promise_type> h, TaskWait wait)
{
    FrameLoop::instance().suspend(h, std::move(wait));
}
quint64 nextFrameTarget() { return FrameLoop::instance().frameNumber() + 1; }
// The frame whose end phase is still ahead. Asked during frame 7 before its end phase this gives
// 7; asked in that end phase, or between frames 7 and 8, it gives 8.
quint64 endOfFrameTarget()
{
    const FrameLoop &loop = FrameLoop::instance();
    return loop.inFrame() && !loop.inEndOfFrame() ? loop.frameNumber() : loop.frameNumber() + 1;
}
double loopTime() { return FrameLoop::instance().time(); }
} // namespace detail

// Returning normally keeps the exception inside the task: the coroutine goes on to its final
// suspend point and the loop carries on with the others.
void Task::promise_type::unhandled_exception()
{
    Log::write(QStringLiteral("A frame task failed with an exception"));
}

bool WaitForRequest::await_ready() const noexcept { return !request || request->isDone(); }

FrameLoop &FrameLoop::instance()
{
    static FrameLoop loop;
    return loop;
}

FrameLoop::FrameLoop() : m_realClock(std::make_unique<RealClock>()), m_clock(m_realClock.get()) {}

FrameLoop::~FrameLoop() { reset(); }

namespace {
void destroyFrame(TaskRecord &r)
{
    if (r.root)
        r.root.destroy();
    r.root = {};
}
} // namespace

void FrameLoop::reset()
{
    // The list is emptied before any frame is destroyed, because destructors of a task's locals
    // may call back into the loop and must not find half-destroyed records.
    auto tasks = std::move(m_tasks);
    m_tasks.clear();
    for (auto &r : tasks)
        destroyFrame(*r);
    m_updates.clear();
    m_startHooks.clear();
}

int FrameLoop::taskCount() const
{
    return int(std::count_if(m_tasks.begin(), m_tasks.end(), [](const auto &r) { return !r->ended(); }));
}

void FrameLoop::start(QObject *owner, Task task)
{
    if (!task.valid())
        return;
    auto record = std::make_shared<TaskRecord>();
    record->root = task.release();
    // Has to be set before the first resume: `suspend` finds the record through the promise and
    // drops the wait when there is none.
    record->root.promise().record = record.get();
    record->owner = owner;
    record->ownerBound = owner != nullptr;
    m_tasks.push_back(record);
    resume(record);
    wake();
}

void FrameLoop::suspend(std::coroutine_handle<Task::promise_type> h, TaskWait wait)
{
    TaskRecord *record = h.promise().record;
    if (!record)
        return;
    // The coroutine that suspended is stored, which need not be the record's root; `resume`
    // continues exactly there.
    wait.resumeHandle = h;
    record->wait = std::move(wait);
    wake();
}

void FrameLoop::resume(const std::shared_ptr<TaskRecord> &record)
{
    if (record->ended())
        return;
    // A new task has no stored handle yet, so its first resume enters at the root.
    std::coroutine_handle<> h = record->wait.resumeHandle ? record->wait.resumeHandle
                                                          : std::coroutine_handle<>(record->root);
    // Cleared before resuming, since the running task stores its next wait here through `suspend`;
    // clearing afterwards would erase that wait.
    record->wait = TaskWait{};
    h.resume();
    if (record->root.done())
        record->finished = true; // swept below
}

void FrameLoop::sweep()
{
    // Only called between resumes, so no ended frame is running here.
    auto it = std::partition(m_tasks.begin(), m_tasks.end(), [](const auto &r) { return !r->ended(); });
    std::vector<std::shared_ptr<TaskRecord>> ended(std::make_move_iterator(it), std::make_move_iterator(m_tasks.end()));
    m_tasks.erase(it, m_tasks.end());
    for (auto &r : ended)
        destroyFrame(*r);
}

namespace {
// A wait for a request or a worker that has ended (or has nothing to wait for).
bool waitHasEnded(const TaskWait &w)
{
    // The acquire load makes results written before a matching release store visible to the task
    // that is resumed.
    switch (w.kind) {
    case TaskWait::Kind::Request:
        return !w.request || w.request->isDone();
    case TaskWait::Kind::Background:
        return !w.ready || w.ready->load(std::memory_order_acquire);
    default:
        return false;
    }
}
} // namespace

// Each wait belongs to one phase: end-of-frame waits to the end phase, the others to the phase
// before drawing. A next-frame wait made in frame 7 has target 8 and is due once `m_frame` reaches
// 8.
bool FrameLoop::isDue(const TaskRecord &r, bool endPhase) const
{
    if (r.ended())
        return false;
    switch (r.wait.kind) {
    case TaskWait::Kind::EndOfFrame:
        return endPhase && m_frame >= r.wait.targetFrame;
    case TaskWait::Kind::NextFrame:
        return !endPhase && m_frame >= r.wait.targetFrame;
    case TaskWait::Kind::Seconds:
        return !endPhase && m_time >= r.wait.until;
    case TaskWait::Kind::Request:
    case TaskWait::Kind::Background:
        return !endPhase && waitHasEnded(r.wait);
    case TaskWait::Kind::None:
        break;
    }
    return false;
}

void FrameLoop::addUpdate(QObject *owner, Update update)
{
    m_updates.push_back({owner, std::move(update)});
    wake();
}

void FrameLoop::atFrameStart(QObject *owner, std::function<void()> hook)
{
    m_startHooks.push_back({owner, std::move(hook)});
    wake();
}

bool FrameLoop::wantsFrames() const
{
    if (!m_startHooks.empty() || !m_updates.empty())
        return true;
    for (const auto &r : m_tasks) {
        if (r->ended())
            continue;
        switch (r->wait.kind) {
        case TaskWait::Kind::Request:
        case TaskWait::Kind::Background:
            if (waitHasEnded(r->wait))
                return true;
            break; // the completion or the worker wakes the loop
        case TaskWait::Kind::None:
            break;
        default:
            return true; // frames, the end of a frame, or time to count
        }
    }
    return false;
}

bool FrameLoop::wantsFrameNow() const
{
    if (m_frameNow || !m_startHooks.empty())
        return true;
    for (const auto &r : m_tasks) {
        if (!r->ended() && waitHasEnded(r->wait))
            return true;
    }
    return false;
}

// With `m_time` at 12.0 and waits until 12.5 and 14.0 the result is 0.5. An overdue wait counts as
// 0, which keeps negative values free to mean "none".
double FrameLoop::secondsToNextTimedWait() const
{
    double soonest = -1;
    for (const auto &r : m_tasks)
        if (!r->ended() && r->wait.kind == TaskWait::Kind::Seconds) {
            const double left = std::max(0.0, r->wait.until - m_time);
            if (soonest < 0 || left < soonest)
                soonest = left;
        }
    return soonest;
}

void FrameLoop::restartClock() { m_lastClock = -1; }

void FrameLoop::setWakeHook(std::function<void()> hook) { m_wakeHook = std::move(hook); }

void FrameLoop::wake()
{
    if (m_wakeHook)
        m_wakeHook();
}

void FrameLoop::wakeNow()
{
    m_frameNow = true;
    wake();
}

void FrameLoop::setDrawHook(std::function<void()> draw) { m_draw = std::move(draw); }
void FrameLoop::setEndOfFrameHook(std::function<void()> hook) { m_endHook = std::move(hook); }

void FrameLoop::setClock(Clock *clock)
{
    m_clock = clock ? clock : m_realClock.get();
    // Readings of two clocks cannot be subtracted, so the first tick on the new clock has a
    // duration of 0.
    m_lastClock = -1;
}

void FrameLoop::tick()
{
    const double now = m_clock->now();
    // A last reading of 10.00 and a new one of 10.02 give 0.02; a clock that steps back gives 0,
    // so loop time never runs backwards here.
    const double dt = m_lastClock < 0 ? 0.0 : std::max(0.0, now - m_lastClock);
    m_lastClock = now;
    runFrame(dt);
}

void FrameLoop::runTasks(bool endPhase)
{
    // Snapshot first: a task that waits again while this phase runs is resumed
    // in a later frame, never twice in one phase.
    std::vector<std::shared_ptr<TaskRecord>> due;
    for (const auto &r : m_tasks)
        if (isDue(*r, endPhase))
            due.push_back(r);
    // Checked again because a task resumed earlier in this pass may have ended this one, for
    // example by destroying its owner. The snapshot's shared pointers keep the records alive
    // meanwhile.
    for (const auto &r : due)
        if (isDue(*r, endPhase))
            resume(r);
    sweep();
}

void FrameLoop::runFrame(double dt)
{
    ++m_frame;
    // Cleared before the frame's work, so a `wakeNow` made during this frame still asks for the
    // next one.
    m_frameNow = false;
    m_dt = dt;
    m_time += dt;
    m_inFrame = true;

    // Taken out first: a hook that registers another hook has it run in the next frame, not in
    // this loop.
    auto hooks = std::move(m_startHooks);
    m_startHooks.clear();
    for (auto &h : hooks)
        if (h.owner)
            h.fn();

    for (auto it = m_updates.begin(); it != m_updates.end();) {
        if (!it->owner) {
            it = m_updates.erase(it);
            continue;
        }
        // The iterator moves on before the call, and a list keeps it valid when the update adds
        // further entries.
        auto current = it++;
        current->fn(dt);
    }

    Http::poll();
    runTasks(false);

    if (m_draw)
        m_draw();

    // Set before the end tasks run, so that one waiting for the end of a frame again gets the next
    // frame as its target.
    m_inEndPhase = true;
    runTasks(true);
    if (m_endHook)
        m_endHook();
    m_inEndPhase = false;
    m_inFrame = false;
    // The end hook may have destroyed owners; their tasks are freed now instead of in the next
    // frame.
    sweep();
}

} // namespace tvx
