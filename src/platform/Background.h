#pragma once

#include "Task.h"

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tvx {

namespace detail {
// Runs `job` on the app's worker threads.
void runOnWorker(std::function<void()> job);
// Callable from any thread: asks the UI thread for a frame soon.
void wakeFrameLoop();

template <class R>
struct BackgroundState
{
    std::atomic<bool> done{false};
    std::optional<R> result;
    bool failed = false;
};

struct NoResult
{
};
} // namespace detail

template <class>
inline constexpr bool kDependentFalse = false;

// Work for a worker thread, awaited by a frame task:
//
//     auto job = tvx::inBackground([url] { return BlockingHttp::request("GET", url); });
//     const BlockingResponse r = co_await job;
//
// `fn` runs on a worker thread and the task resumes on the UI thread, in a
// frame, with what `fn` returned; the UI thread keeps drawing meanwhile. A task
// whose owner goes first is never resumed; the worker then drops the result.
// `fn` must only touch thread-safe things (BlockingHttp, Settings, Log, its own
// copies). Await a job once.
//
// Two statements, not `co_await tvx::inBackground([..] {..})`: GCC 12 copies
// an aggregate temporary (a lambda with captures) that lives across a
// co_await bitwise and destroys both copies, a double free. Awaiting a
// temporary job is therefore refused at compile time.
template <class F>
class Background
{
    using Raw = std::invoke_result_t<F &>;
    using Stored = std::conditional_t<std::is_void_v<Raw>, detail::NoResult, Raw>;
    using State = detail::BackgroundState<Stored>;

public:
    explicit Background(F fn) : m_fn(std::move(fn)) {}

    struct Awaiter
    {
        Background *job;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<Task::promise_type> h) { job->startOn(h); }
        Raw await_resume() { return job->take(); }
    };
    Awaiter operator co_await() & { return Awaiter{this}; }
    template <class Unused = void>
    Awaiter operator co_await() &&
    {
        static_assert(kDependentFalse<Unused>,
                      "keep the job in a variable: auto job = tvx::inBackground(...); auto r = co_await job;");
        return Awaiter{this};
    }

private:
    void startOn(std::coroutine_handle<Task::promise_type> h)
    {
        m_state = std::make_shared<State>();
        TaskWait w;
        w.kind = TaskWait::Kind::Background;
        w.ready = std::shared_ptr<const std::atomic<bool>>(m_state, &m_state->done);
        detail::suspendOn(h, std::move(w));
        // The worker holds its own reference: the task may be destroyed first.
        detail::runOnWorker([state = m_state, fn = std::move(m_fn)]() mutable {
            try {
                if constexpr (std::is_void_v<Raw>) {
                    fn();
                    state->result.emplace();
                } else {
                    state->result.emplace(fn());
                }
            } catch (...) {
                state->failed = true;
            }
            state->done.store(true, std::memory_order_release);
            detail::wakeFrameLoop();
        });
    }
    Raw take()
    {
        // Reaches the task's own handler, which logs it and ends the task.
        if (!m_state || m_state->failed)
            throw std::runtime_error("background work failed");
        if constexpr (!std::is_void_v<Raw>)
            return std::move(*m_state->result);
    }

    F m_fn;
    std::shared_ptr<State> m_state;
};

template <class F>
Background<std::decay_t<F>> inBackground(F &&fn)
{
    return Background<std::decay_t<F>>(std::forward<F>(fn));
}

// Work handed to a worker ahead of the moment its result is needed, taken
// on the thread that asked for it:
//
//     tvx::Ahead<QList<Product>> scan([records, text] { return records->search(text); });
//     ... // other work, waits
//     const QList<Product> found = scan.take();
//
// take() gives what `fn` returned: waited for while a worker runs it, else
// run on the calling thread at once, so that the caller never waits behind
// the workers' queue (blocking requests may hold them for seconds). Take
// once. An Ahead dropped untaken leaves a job no worker has begun undone.
template <class R>
class Ahead
{
public:
    Ahead() = default;
    template <class F>
    explicit Ahead(F fn) : m_state(std::make_shared<State>())
    {
        m_state->fn = std::move(fn);
        m_result = m_state->promise.get_future();
        detail::runOnWorker([state = m_state] { state->run(); });
    }
    Ahead(Ahead &&) noexcept = default;
    Ahead &operator=(Ahead &&other) noexcept
    {
        drop();
        m_state = std::move(other.m_state);
        m_result = std::move(other.m_result);
        return *this;
    }
    ~Ahead() { drop(); }

    bool valid() const { return m_state != nullptr; }
    R take()
    {
        const auto state = std::exchange(m_state, nullptr);
        state->run(); // nothing when a worker has begun it
        return m_result.get();
    }

private:
    struct State
    {
        std::function<R()> fn;
        std::atomic<bool> claimed{false};
        std::promise<R> promise;
        void run()
        {
            if (claimed.exchange(true))
                return;
            try {
                promise.set_value(fn());
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
            fn = nullptr;
        }
    };
    void drop()
    {
        if (m_state)
            m_state->claimed.exchange(true);
        m_state.reset();
    }

    std::shared_ptr<State> m_state;
    std::future<R> m_result;
};

// Waits for every worker job to finish (shutdown and tests); false on time-out.
bool waitForBackgroundWork(int msecs = -1);

} // namespace tvx
