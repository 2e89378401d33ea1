// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/workerpool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <condition_variable>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <vector>

namespace {

// The processors of the calling thread's affinity, which `taskset` sets for a process.
std::vector<int> allowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            processors.push_back(cpu);
        }
    }
    return processors;
}

// Pid 0 names the calling thread, so only that thread and the threads it starts later are
// affected. A failed ASSERT_EQ leaves this helper alone; the test that called it carries on.
void allow(const std::vector<int>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : processors) {
        CPU_SET(cpu, &set);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

TEST(WorkerPool, ProcessorsAreTheOnesTheAffinityAllows) {
    const std::vector<int> all = allowedProcessors();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(qb::usableProcessors(), all.size());
    // Takes the first allowed processor rather than processor 0, which may be outside the set
    // given to the process.
    allow({all.front()});
    EXPECT_EQ(qb::usableProcessors(), 1U);
    if (all.size() >= 2) {
        allow({all[0], all[1]});
        EXPECT_EQ(qb::usableProcessors(), 2U);
    }
    // The other tests run on this same thread, so the full set is put back for them.
    allow(all);
}

TEST(WorkerPool, CountFromTheEnvironmentOnlyWhenItIsAWholeNumberInRange) {
    constexpr const char* variable = "QUILLBOX_TEST_WORKERS";
    const unsigned usable = qb::usableProcessors();
    struct Case {
        const char* value; // null: unset
        unsigned expected;
    };
    // The bounds are tried from both sides: 1 and 1024 are taken, 0 and 1025 are not. "3x" yields
    // 3 but leaves a character over, " 3" and "+4" fail because std::from_chars accepts neither a
    // leading blank nor a plus sign, and the last value overflows an unsigned.
    const Case cases[] = {
        {nullptr, usable}, {"1", 1},      {"8", 8},       {"1024", 1024},
        {"1025", usable},  {"0", usable}, {"-2", usable}, {"3x", usable},
        {" 3", usable},    {"", usable},  {"+4", usable}, {"99999999999", usable},
    };
    for (const Case& c : cases) {
        if (c.value == nullptr) {
            ::unsetenv(variable);
        } else {
            ::setenv(variable, c.value, 1);
        }
        EXPECT_EQ(qb::workerCount(variable), c.expected) << (c.value ? c.value : "unset");
    }
    ::unsetenv(variable);
}

// Workers blocked in a wait learn of the stop through their token, and the pool's end
// joins them all.
TEST(WorkerPool, StopReachesEveryWaitingWorker) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::latch started(4);
    std::latch ended(4);
    {
        qb::WorkerPool pool(4, [&](const std::stop_token& stopToken) {
            started.count_down();
            std::unique_lock lock(mutex);
            // The predicate is never true, so only a stop request can end this wait.
            never.wait(lock, stopToken, [] { return false; });
            ended.count_down();
        });
        EXPECT_EQ(pool.size(), 4U);
        // Holds the pool's end back until all four workers are running. One that has not reached
        // its wait by then still sees the stop, since the wait checks the token first.
        started.wait();
    }
    // The closing brace above destroyed the pool and so joined the workers; all four count-downs
    // have happened.
    EXPECT_TRUE(ended.try_wait());
    EXPECT_EQ(qb::WorkerPool(0, [](const std::stop_token&) {}).size(), 1U);
}

} // namespace
