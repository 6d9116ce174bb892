#include "platform/Task.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace zv {

// Clock values are sums of frame times; the tolerance keeps 12 frames of 1/60 s from falling a
// rounding error short of 0.2 s.
static constexpr double kTimeEpsilon = 1e-7;

bool Wait::ready() const {
    switch (kind) {
        case Kind::None: return true;
        case Kind::Frame: return static_cast<double>(Time::frameCount()) >= target;
        case Kind::GameTime: return Time::time() + kTimeEpsilon >= target;
        case Kind::RealTime: return Time::realtime() + kTimeEpsilon >= target;
        case Kind::Until: return !pred || pred();
    }
    return true;
}

WaitAwaiter seconds(double s) { return {Wait{Wait::Kind::GameTime, Time::time() + s, {}}}; }
WaitAwaiter realSeconds(double s) { return {Wait{Wait::Kind::RealTime, Time::realtime() + s, {}}}; }
WaitAwaiter nextFrame() {
    return {Wait{Wait::Kind::Frame, static_cast<double>(Time::frameCount() + 1), {}}};
}
WaitAwaiter until(std::function<bool()> pred) { return {Wait{Wait::Kind::Until, 0, std::move(pred)}}; }

bool Task::await_suspend(Handle parent) {
    Handle child = release();
    child.resume();
    if (child.done()) {
        auto err = child.promise().error;
        child.destroy();
        if (err) std::rethrow_exception(err);
        return false;  // the child finished at once: the parent goes on
    }
    parent.promise().child = child;
    return true;
}

Task::Handle Task::innermost(Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

bool Task::cutFound(Handle h, bool byCondition) {
    for (; h; h = h.promise().child) {
        TaskGuard* g = h.promise().guard.get();
        if (!g || !h.promise().child) continue;
        if (g->cancelled) return true;
        if (byCondition && g->holds()) {
            g->cancel(Cancel::Condition);
            return true;
        }
    }
    return false;
}

// Resumes the chain under H from the bottom: a cancelled guard drops its body instead of
// resuming it, and its own task goes on from there (it finishes).
bool Task::resumeChain(Handle h) {
    auto& p = h.promise();
    if (p.child) {
        if (p.guard && p.guard->cancelled) {
            p.child.destroy();
            p.child = {};
        } else {
            if (!resumeChain(p.child)) return false;
            auto err = p.child.promise().error;
            p.child.destroy();
            p.child = {};
            if (err) std::rethrow_exception(err);
        }
    }
    p.wait = Wait{};
    h.resume();
    if (p.error) std::rethrow_exception(p.error);
    return h.done();
}

bool Task::advance(Handle h) {
    // A body that a slot cancelled is dropped on the next step, whatever its wait; otherwise
    // nothing happens until the innermost wait is over, and then the conditions are asked, the
    // outermost first, before anything resumes.
    if (!cutFound(h, false)) {
        if (!innermost(h).promise().wait.ready()) return false;
        cutFound(h, true);
    }
    return resumeChain(h);
}

void TaskGuard::cancel(Cancel why) {
    if (cancelled || ended) return;
    cancelled = true;
    if (onCancel) onCancel(why);
}

namespace {
Task guarded(Task body, std::shared_ptr<TaskGuard> g) {
    co_await std::move(body);  // ends early when the guard is cancelled
    g->ended = true;
}
}  // namespace

Task cancelIf(Task body, std::function<bool()> when, std::function<void(Cancel)> onCancel) {
    auto g = std::make_shared<TaskGuard>();
    g->when = std::move(when);
    g->onCancel = std::move(onCancel);
    Task t = guarded(std::move(body), g);
    t.h_.promise().guard = std::move(g);
    return t;
}

void TaskSlot::start(Component& owner, Task body, std::function<bool()> when, std::function<void(Cancel)> onCancel) {
    if (auto older = current_.lock()) older->cancel(Cancel::Replaced);
    Task t = cancelIf(std::move(body), std::move(when), std::move(onCancel));
    current_ = t.h_.promise().guard;
    owner.start(std::move(t));
}

bool TaskSlot::running() const {
    auto g = current_.lock();
    return g && !g->ended && !g->cancelled && !g->holds();
}

TaskScheduler::~TaskScheduler() { clear(); }

void TaskScheduler::finish(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.cancelled = true;
}

bool TaskScheduler::runOnce(Entry& e, bool first) {
    bool done = true;
    e.running = true;
    try {
        if (first) {
            e.handle.resume();
            if (e.handle.promise().error) std::rethrow_exception(e.handle.promise().error);
            done = e.handle.done();
        } else {
            done = Task::advance(e.handle);
        }
    } catch (const std::exception& ex) {
        Log::error(std::string("task of ") + (e.owner ? e.owner->typeName() : "?") + " failed: " + ex.what());
        done = true;
    } catch (...) {
        Log::error(std::string("task of ") + (e.owner ? e.owner->typeName() : "?") + " failed");
        done = true;
    }
    e.running = false;
    return done || e.cancelled;
}

void TaskScheduler::start(Component* owner, Task task) {
    if (!task.valid()) return;
    entries_.push_back(Entry{owner, task.release(), Time::frameCount()});
    // Run to the first wait. The entry may move if the task starts others: work on the index.
    size_t index = entries_.size() - 1;
    entries_[index].running = true;
    Entry copy = entries_[index];
    bool finished = runOnce(copy, true);
    Entry& e = entries_[index];
    e.running = false;
    if (finished || e.cancelled) finish(e);
    if (!stepping_) {
        std::erase_if(entries_, [](const Entry& x) { return !x.handle; });
    }
}

void TaskScheduler::step() {
    stepping_ = true;
    const std::uint64_t frame = Time::frameCount();
    // Index loop: tasks started while stepping are appended and left for the next frame.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].handle || entries_[i].cancelled || entries_[i].startedFrame == frame) continue;
        entries_[i].running = true;
        Entry copy = entries_[i];
        bool finished = runOnce(copy, false);
        Entry& e = entries_[i];
        e.running = false;
        if (finished || e.cancelled) finish(e);
    }
    stepping_ = false;
    std::erase_if(entries_, [](const Entry& x) { return !x.handle; });
}

void TaskScheduler::stopAll(Component* owner) {
    for (auto& e : entries_) {
        if (e.owner != owner || !e.handle) continue;
        if (e.running) {
            e.cancelled = true;  // destroyed as soon as it suspends
        } else {
            finish(e);
        }
    }
    if (!stepping_) std::erase_if(entries_, [](const Entry& x) { return !x.handle; });
}

void TaskScheduler::clear() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
}

size_t TaskScheduler::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return e.handle && !e.cancelled; }));
}

}  // namespace zv
