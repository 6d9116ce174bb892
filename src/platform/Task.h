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
//
// Cancellation: cancelIf(body, when, onCancel) is a task that runs BODY and ends it early when
// WHEN() holds at a moment the body would resume from a wait, running ON_CANCEL once;
// the body never resumes after that, and its children go with it. A TaskSlot holds one such
// task of a kind: starting a newer task in the slot cancels the older one at once.
//
//   Task UIManager::Poll() { ... }  // the body knows nothing of how it may end
//   pollSlot.start(*this, Poll(), [this] { return !panel->activeSelf(); },
//                  [this](Cancel why) { if (why == Cancel::Condition) bringMusicBack(); });
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zv {

struct Wait {
    enum class Kind : std::uint8_t { None, Frame, GameTime, RealTime, Until } kind = Kind::None;
    double target = 0;           // frame number or clock value
    std::function<bool()> pred;  // for Until
    bool ready() const;
};

// Why a guarded task ended before its body did.
enum class Cancel : std::uint8_t {
    Condition,  // its condition held when the body was about to resume
    Replaced,   // a newer task was started in its slot
};

// The end of one guarded task, shared by the task and the slot that holds it.
struct TaskGuard {
    std::function<bool()> when;
    std::function<void(Cancel)> onCancel;
    bool cancelled = false;  // the body is over and will not resume
    bool ended = false;      // the guarded task has finished, cancelled or not
    bool holds() const { return when && when(); }
    // Marks the body over and runs the on-cancel action; only the first call does anything.
    void cancel(Cancel why);
};

class Task {
public:
    struct promise_type {
        Wait wait;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;
        std::shared_ptr<TaskGuard> guard;  // set on the tasks that cancelIf makes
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
    friend Task cancelIf(Task body, std::function<bool()> when, std::function<void(Cancel)> onCancel);
    friend class TaskSlot;
    // The innermost task of the chain under H: the one whose wait decides when anything resumes.
    static Handle innermost(Handle h);
    // Whether the chain under H holds a cancelled guard; with BY_CONDITION, the outermost guard
    // whose condition holds is cancelled first, running its action.
    static bool cutFound(Handle h, bool byCondition);
    static bool resumeChain(Handle h);
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// BODY, ended early when WHEN() holds at a moment the body would resume from a wait (its first
// run, up to its first wait, is its own: it may open what the condition watches); ON_CANCEL
// runs once, with the reason, when the condition or a slot ends it. A body that
// finishes on its own runs no on-cancel action, even if it made the condition true on its way
// out. A guarded task destroyed with its owner ends without its action: the owner is going.
Task cancelIf(Task body, std::function<bool()> when, std::function<void(Cancel)> onCancel);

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

// One task at a time of a kind (a panel's joker, say): starting a task in the slot cancels the one
// still in it, whose on-cancel action runs at once with Cancel::Replaced, before the newer starts.
// The slot does not own its task (the owner's scheduler does), so either may go first.
class TaskSlot {
public:
    // Starts cancelIf(BODY, WHEN, ON_CANCEL) on OWNER in this slot.
    void start(Component& owner, Task body, std::function<bool()> when, std::function<void(Cancel)> onCancel);
    // A task holds the slot: it has not ended, nothing cancelled it and its condition does not hold.
    bool running() const;

private:
    std::weak_ptr<TaskGuard> current_;
};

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
