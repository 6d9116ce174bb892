// The worker pool: a job's parts each run once, and a job still ends when every thread of the
// pool is busy with a long task (the caller then does it all), as when the loading screen's
// pictures take the threads while the studio's view is scaled.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/WorkerPool.h"

namespace zv::test {
namespace {

TEST(WorkerPool, EachPartRunsOnceAndAJobEndsWhileEveryThreadIsBusy) {
    const int n = WorkerPool::threads();
    ASSERT_GE(n, 1);
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    int started = 0, ended = 0;
    for (int i = 0; i < n; ++i)
        WorkerPool::post([&] {
            std::unique_lock lock(m);
            ++started;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
            ++ended;
            cv.notify_all();
        });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return started == n; });  // every thread now holds a task
    }
    std::vector<std::atomic<int>> runs(257);
    WorkerPool::run(257, [&](int i) { ++runs[static_cast<size_t>(i)]; });
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "part " << i;
    {
        std::unique_lock lock(m);
        release = true;
        cv.notify_all();
        cv.wait(lock, [&] { return ended == n; });
    }
    // With the threads free again, they share a job's parts with the caller.
    for (auto& r : runs) r = 0;
    WorkerPool::run(257, [&](int i) { ++runs[static_cast<size_t>(i)]; });
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "part " << i;
}

}  // namespace
}  // namespace zv::test
