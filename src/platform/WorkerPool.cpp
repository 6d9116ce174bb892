#include "platform/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zv::WorkerPool {
namespace {

constexpr std::size_t kHeapRoom = std::size_t{960} << 10;

// The threads are started as work comes, one at a time, by whoever finds work waiting and no
// thread free for it: the first by the thread that posts, the others mostly by the workers
// themselves, so that the game's main thread does not pay for starting all of them at once.
class Pool {
public:
    static Pool& get() {
        static Pool pool;
        return pool;
    }
    int capacity() const { return most_; }

    void run(int count, const std::function<void(int)>& job) {
        std::lock_guard one(runMutex_);
        {
            std::lock_guard lock(m_);
            job_ = &job;
            count_ = count;
            next_ = 0;
            left_ = count;
            growIfWanted();
        }
        wake_.notify_all();
        while (takeBand()) {
        }
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return left_ == 0; });
        job_ = nullptr;
    }

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(m_);
            tasks_.push_back(std::move(task));
            growIfWanted();
        }
        wake_.notify_one();
    }

private:
    Pool() : most_(static_cast<int>(std::clamp(std::max(1u, std::thread::hardware_concurrency()), 2u, 8u) - 1)) {}
    ~Pool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    bool bandsLeft() const { return job_ && next_ < count_; }
    bool workWaiting() const { return bandsLeft() || !tasks_.empty(); }

    // With m_ held: one more thread when work waits, no thread is free or about to be, and there
    // is room. A thread that takes work starts the next one if more is waiting, so a burst of
    // tasks grows the pool a thread at a time from inside it.
    void growIfWanted() {
        if (idle_ + starting_ == 0 && workWaiting() && static_cast<int>(threads_.size()) < most_) {
            ++starting_;
            threads_.emplace_back([this] { loop(); });
        }
    }

    // Bands first (a frame waits for them), then tasks.
    void loop() {
        // The thread's heap is grown once, by most of a megabyte: the C library grows a worker's
        // heap a page at a time otherwise, and every growth takes the process's memory-map lock,
        // which the main thread's page faults then wait for (a scene parsed on a worker grew it
        // a hundred times). Freed at once, the pages are given back; the room stays.
        {
            auto* volatile block = static_cast<char*>(std::malloc(kHeapRoom));
            if (block) block[0] = 0;
            std::free(block);
        }
        {
            std::lock_guard lock(m_);
            --starting_;
        }
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_);
                ++idle_;
                wake_.wait(lock, [&] { return stop_ || workWaiting(); });
                --idle_;
                if (stop_) return;
                if (!bandsLeft()) {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
                growIfWanted();  // more waiting than this thread takes
            }
            if (task) task();
            else while (takeBand()) {
                }
        }
    }

    // Does one band of the current job; false when none was left to take.
    bool takeBand() {
        const std::function<void(int)>* job = nullptr;
        int i = 0;
        {
            std::lock_guard lock(m_);
            if (!bandsLeft()) return false;
            job = job_;
            i = next_++;
        }
        (*job)(i);
        std::lock_guard lock(m_);
        if (--left_ == 0) done_.notify_all();
        return true;
    }

    const int most_;
    std::mutex runMutex_, m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    int idle_ = 0, starting_ = 0;
    std::deque<std::function<void()>> tasks_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0, next_ = 0, left_ = 0;
    bool stop_ = false;
};

}  // namespace

int threads() { return Pool::get().capacity(); }
void run(int count, const std::function<void(int)>& job) { Pool::get().run(count, job); }
void post(std::function<void()> task) { Pool::get().post(std::move(task)); }

}  // namespace zv::WorkerPool
