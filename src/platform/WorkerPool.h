#pragma once
// Threads kept for the game's parallel work, made on first use and ended with the program: the
// bands of the studio's view, and the pictures a scene is readied with. Starting a thread is
// not free (a launch used to start fifteen, eight for its pictures and seven for the studio's
// bands, and the kernel's share of that was more than the pictures took on a warm cache), so
// one set of threads serves both.
#include <functional>

namespace zv::WorkerPool {

// How many threads the pool has once all are started: one fewer than the cores, at most seven,
// at least one. They are started as work comes for them.
int threads();

// Runs JOB(0) .. JOB(COUNT - 1) on the pool's free threads and on the caller, and returns when
// all are done. A thread busy with a task (below) takes no part; the caller does what is left.
// One such job runs at a time; another caller waits for it.
void run(int count, const std::function<void(int)>& job);

// Starts TASK on a pool thread as soon as one is free, and returns at once. The task must end
// by itself (whoever posts it waits for it before freeing what it uses).
void post(std::function<void()> task);

}  // namespace zv::WorkerPool
