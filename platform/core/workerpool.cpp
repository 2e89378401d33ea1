// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/workerpool.h"

#include <charconv>
#include <cstdlib>
#include <sched.h>

namespace qb {

// Works out how many threads to use and runs them. workerCount takes the number from the
// environment or falls back on usableProcessors; a caller can hand it to a WorkerPool, which
// starts one std::jthread per worker on its own copy of the work function. The destructor asks for
// the stop and then joins, so work that ignores its token holds it up.
unsigned usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    // Reached when the affinity cannot be read; hardware_concurrency may itself answer 0 when it
    // does not know.
    const unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? reported : 1;
}

unsigned workerCount(std::string_view environmentVariable) {
    constexpr unsigned mostWorkers = 1024;
    if (const char* text = std::getenv(std::string(environmentVariable).c_str())) {
        const std::string_view value(text);
        unsigned count = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
        if (error == std::errc() && end == value.data() + value.size() && count >= 1 &&
            count <= mostWorkers) {
            return count;
        }
    }
    return usableProcessors();
}

WorkerPool::WorkerPool(unsigned count, const Work& work) {
    threads_.reserve(count > 0 ? count : 1);
    for (unsigned i = 0; i < (count > 0 ? count : 1); ++i) {
        threads_.emplace_back(work);
    }
}

WorkerPool::~WorkerPool() {
    // Every worker is told before the first join, so they wind down side by side instead of one
    // after the other.
    requestStop();
    join();
}

void WorkerPool::requestStop() {
    for (std::jthread& thread : threads_) {
        thread.request_stop();
    }
}

void WorkerPool::join() {
    for (std::jthread& thread : threads_) {
        // False after an earlier join(), which lets the destructor follow an explicit call.
        if (thread.joinable()) {
            thread.join();
        }
    }
}

} // namespace qb
