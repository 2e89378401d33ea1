// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qb {
class WorkerPool;
}

// The content check: pairs whose stamps are equal are checked byte for byte, since a file
// rewritten within the same two seconds, or restored with its old stamp, keeps a stamp that
// says nothing. Pairs of different sizes differ at once; the others are read on worker
// threads, and each result is handed over as it comes.
namespace qb::dircompare {

// Which files of a pair could not be opened or read, or are no file (any more).
struct UnreadablePair {
    bool first = false;
    bool second = false;

    bool any() const { return first || second; }
};

// Reads both files side by side and stops at the first difference. Nullopt when `stop` was
// asked before the end; false when either cannot be opened or read, or is no file, which
// `unreadable` then tells.
std::optional<bool> sameContent(const std::string& a, const std::string& b,
                                std::stop_token stop = {}, UnreadablePair* unreadable = nullptr);

// A pair of the lists to read: the index of its file in each side's list. The paths are
// made when the files are opened, so 300,000 waiting pairs do not hold 600,000 paths.
struct ContentJob {
    std::uint32_t source = 0;
    std::uint32_t target = 0;
};

struct ContentResult {
    std::uint32_t source = 0;
    std::uint32_t target = 0;
    ContentCheck content = ContentCheck::NotChecked;
    UnreadablePair unreadable; // a pair that differs because a file of it could not be read
};

// The pairs of the comparison's lists that the check still has to read: equal stamps, not
// yet checked. Pairs of different sizes are found different here and now, without a read.
std::vector<ContentJob> contentJobs(Comparison& comparison);

// Runs the jobs of `comparison` on worker threads from the start; destroying it stops them
// at once. The workers read the names of the comparison's lists: nothing may change the
// lists while it runs but their content checks (setContent).
class ContentChecker {
public:
    ContentChecker(const Comparison& comparison, std::vector<ContentJob> jobs,
                   unsigned workers = 0);
    ~ContentChecker();
    ContentChecker(const ContentChecker&) = delete;
    ContentChecker& operator=(const ContentChecker&) = delete;

    // The results found since the last call, in any order.
    std::vector<ContentResult> takeResults();
    // True once every job has its result (taken or not).
    bool finished() const;
    std::size_t jobCount() const { return jobs_.size(); }

    // Waits for every result; for a caller without a window.
    void wait();

private:
    void work(std::stop_token stop);

    std::string sourceDirectory_;
    std::string targetDirectory_;
    const EntryList& source_;
    const EntryList& target_;
    std::vector<ContentJob> jobs_;
    mutable std::mutex mutex_;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
    std::vector<ContentResult> results_;
    std::unique_ptr<WorkerPool> pool_; // last: its threads end before the rest goes
};

// Checks the comparison's pairs without a window: every result is in its lists on return.
// The paths of the files that could not be read (their pairs differ), in the lists' order.
std::vector<std::string> checkContent(Comparison& comparison);

} // namespace qb::dircompare
