#include "platform/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zv::WorkerPool {
namespace {

class Pool {
public:
    static Pool& get() {
        static Pool pool;
        return pool;
    }
    int threads() const { return static_cast<int>(threads_.size()); }

    void run(int count, const std::function<void(int)>& job) {
        std::lock_guard one(runMutex_);
        {
            std::lock_guard lock(m_);
            job_ = &job;
            count_ = count;
            next_ = 0;
            left_ = count;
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
        }
        wake_.notify_one();
    }

private:
    Pool() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned n = std::clamp(cores, 2u, 8u) - 1;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    bool bandsLeft() const { return job_ && next_ < count_; }

    // Bands first (a frame waits for them), then tasks.
    void loop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_);
                wake_.wait(lock, [&] { return stop_ || bandsLeft() || !tasks_.empty(); });
                if (stop_) return;
                if (!bandsLeft()) {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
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

    std::mutex runMutex_, m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    std::deque<std::function<void()>> tasks_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0, next_ = 0, left_ = 0;
    bool stop_ = false;
};

}  // namespace

int threads() { return Pool::get().threads(); }
void run(int count, const std::function<void(int)>& job) { Pool::get().run(count, job); }
void post(std::function<void()> task) { Pool::get().post(std::move(task)); }

}  // namespace zv::WorkerPool
