#pragma once
// Resumable tasks: C++20 coroutines that a component starts and owns. A task runs at once up to
// its first wait; afterwards the scene's scheduler resumes it once per frame when its wait is
// over, in the order the tasks were started. Destroying the handle ends the task.
//
//   Task UIManager::Blink(int k) {
//       for (int i = 0; i < 3; ++i) { show(k); co_await seconds(0.2f); hide(k); co_await seconds(0.2f); }
//   }
//
// Waits: seconds(s) follows game time (it stops while the game is paused), realSeconds(s) real
// time; each resumes on the first frame at which at least that much time has passed since the
// wait began. nextFrame() resumes on the next frame; until(pred) polls once per frame.
// co_await on another Task runs it as a child and resumes when it ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace zv {

struct Wait {
    enum class Kind : std::uint8_t { None, Frame, GameTime, RealTime, Until } kind = Kind::None;
    double target = 0;           // frame number or clock value
    std::function<bool()> pred;  // for Until
    bool ready() const;
};

class Task {
public:
    struct promise_type {
        Wait wait;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a task runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() {}

    // One step: resumes the task (or its innermost child) when its wait is over.
    // Returns true once the task has finished. Rethrows what the task threw.
    static bool advance(Handle h);

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

WaitAwaiter seconds(double s);
WaitAwaiter realSeconds(double s);
WaitAwaiter nextFrame();
WaitAwaiter until(std::function<bool()> pred);

class Component;

// The tasks of one scene, in the order they were started.
class TaskScheduler {
public:
    ~TaskScheduler();
    // Runs the task to its first wait; keeps it when it has not finished.
    void start(Component* owner, Task task);
    // Resumes every task whose wait is over. Tasks started during this call wait for the next.
    void step();
    void stopAll(Component* owner);
    void clear();
    size_t size() const;

private:
    struct Entry {
        Component* owner;
        Task::Handle handle;
        std::uint64_t startedFrame;
        bool cancelled = false;
        bool running = false;
    };
    void finish(Entry& e);
    bool runOnce(Entry& e, bool first);
    std::vector<Entry> entries_;
    bool stepping_ = false;
};

}  // namespace zv
