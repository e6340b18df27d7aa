#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <coroutine>
#include <memory>
#include <utility>

namespace tvx {

class HttpRequest;
struct TaskRecord;

// A frame task: a coroutine that the frame loop resumes after each wait.
// Lazily started; hand it to FrameLoop::start(owner, task), or co_await it from
// another task (it then runs as part of that task, with the same owner).
class Task
{
public:
    struct promise_type
    {
        std::coroutine_handle<> continuation;
        TaskRecord *record = nullptr; // the root task this one runs under

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                if (auto c = h.promise().continuation)
                    return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    ~Task() { reset(); }

    bool valid() const { return bool(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle release() { return std::exchange(m_handle, {}); }

    // Awaiting a task runs it inside the awaiting task.
    struct Awaiter
    {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept
        {
            child.promise().continuation = parent;
            child.promise().record = parent.promise().record;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const & noexcept { return Awaiter{m_handle}; }

private:
    explicit Task(Handle h) : m_handle(h) {}
    void reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// What a suspended root task waits for.
struct TaskWait
{
    enum class Kind { None, NextFrame, EndOfFrame, Seconds, Request, Background };
    Kind kind = Kind::None;
    quint64 targetFrame = 0;         // NextFrame / EndOfFrame: the frame in which to resume
    double until = 0;                // Seconds: frame-loop time to reach
    std::shared_ptr<HttpRequest> request;
    std::shared_ptr<const std::atomic<bool>> ready; // Background: set by the worker when done
    std::coroutine_handle<> resumeHandle;
};

struct TaskRecord
{
    Task::Handle root;
    QPointer<QObject> owner;
    bool ownerBound = false; // started with an owner (null owner = run until done)
    bool finished = false;
    TaskWait wait;

    // Finished, or its owner has gone: never resumed again.
    bool ended() const { return finished || (ownerBound && !owner); }
};

namespace detail {
void suspendOn(std::coroutine_handle<Task::promise_type> h, TaskWait wait);
quint64 nextFrameTarget();
quint64 endOfFrameTarget();
double loopTime();
} // namespace detail

// Awaitables.
struct WaitForEndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h)
    {
        TaskWait w;
        w.kind = TaskWait::Kind::EndOfFrame;
        w.targetFrame = detail::endOfFrameTarget();
        detail::suspendOn(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h)
    {
        TaskWait w;
        w.kind = TaskWait::Kind::NextFrame;
        w.targetFrame = detail::nextFrameTarget();
        detail::suspendOn(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds
{
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h)
    {
        TaskWait w;
        w.kind = TaskWait::Kind::Seconds;
        w.until = detail::loopTime() + seconds;
        detail::suspendOn(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitForRequest
{
    std::shared_ptr<HttpRequest> request;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<Task::promise_type> h)
    {
        TaskWait w;
        w.kind = TaskWait::Kind::Request;
        w.request = request;
        detail::suspendOn(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// A flag set by other work (a worker, a download's own steps) when it has ended.
struct WaitForFlag
{
    std::shared_ptr<const std::atomic<bool>> ready;
    bool await_ready() const noexcept { return ready->load(std::memory_order_acquire); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h)
    {
        TaskWait w;
        w.kind = TaskWait::Kind::Background;
        w.ready = ready;
        detail::suspendOn(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

inline WaitForEndOfFrame endOfFrame() { return {}; }
inline WaitForNextFrame nextFrame() { return {}; }
inline WaitForSeconds seconds(double s) { return {s}; }
inline WaitForRequest completion(std::shared_ptr<HttpRequest> r) { return {std::move(r)}; }

} // namespace tvx
