// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <stop_token>
#include <string_view>
#include <thread>
#include <vector>

// Worker threads for long work that must not freeze a window: the text search reads files
// on them, and a tree walk of the directory comparison can too. The pool only owns the
// threads; what they do and in what order is the caller's (each worker runs the one work
// function until it returns or the pool asks it to stop).
namespace qb {

// The processors this process may run on (sched_getaffinity), so that `taskset` and cgroup
// limits are honoured; at least 1.
unsigned usableProcessors();

// The number of workers: the whole number in the environment variable when it holds one
// from 1 to 1024, else one worker per usable processor.
unsigned workerCount(std::string_view environmentVariable);

class WorkerPool {
public:
    using Work = std::function<void(std::stop_token)>;

    // Starts `count` threads (at least one), each running `work`.
    WorkerPool(unsigned count, const Work& work);
    // Asks the workers to stop and waits for each to return.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Asks every worker to stop; returns at once. A worker sees it through its stop token
    // when its current system call has returned.
    void requestStop();
    // Waits for every worker to return.
    void join();

    unsigned size() const { return static_cast<unsigned>(threads_.size()); }

private:
    std::vector<std::jthread> threads_;
};

} // namespace qb
