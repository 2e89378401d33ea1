// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/contentcheck.h"

#include "platform/core/filebytes.h"
#include "platform/core/readablefile.h"
#include "platform/core/workerpool.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace qb::dircompare {

namespace {

// Finds out whether pairs with equal stamps hold the same bytes. contentJobs walks both sorted
// lists once, settles pairs of unequal size on the spot and returns the rest as index pairs. The
// workers of ContentChecker take these one by one under a mutex, read the files through
// sameContent and queue their results, without writing to the lists. The caller fetches the queue
// with takeResults and stores it with setContent; checkContent runs that whole sequence in one
// call.
constexpr std::size_t blockSize = 256 * 1024;

} // namespace

std::optional<bool> sameContent(const std::string& a, const std::string& b, std::stop_token stop,
                                UnreadablePair* unreadable) {
    UnreadablePair ignored;
    UnreadablePair& failed = unreadable != nullptr ? *unreadable : ignored;
    failed = {};
    const ReadableFile first = openForReading(a);
    const ReadableFile second = openForReading(b);
    // Both flags are set before either is tested, so a pair with two bad files reports both.
    failed = {!first.isFile(), !second.isFile()};
    if (failed.any() || first.size() != second.size()) {
        return false;
    }
    std::vector<char> left(blockSize);
    std::vector<char> right(blockSize);
    for (;;) {
        // Asked once per round, so a stop waits for at most one block of each file.
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        const ssize_t got = readAll(first.fd.get(), left.data(), left.size());
        const ssize_t other = readAll(second.fd.get(), right.data(), right.size());
        if (got < 0 || other < 0) {
            failed = {got < 0, other < 0};
            return false;
        }
        if (got != other) {
            return false; // one of them changed size meanwhile
        }
        // Both reads gave 0 here, since got equals other: the files ended together without a
        // difference. Two empty files are therefore the same.
        if (got == 0) {
            return true;
        }
        if (std::memcmp(left.data(), right.data(), static_cast<std::size_t>(got)) != 0) {
            return false;
        }
    }
}

std::vector<ContentJob> contentJobs(Comparison& comparison) {
    std::vector<ContentJob> jobs;
    const EntryList& source = comparison.source.list;
    const EntryList& target = comparison.target.list;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < source.size() && j < target.size()) {
        const int order = compareNames(source[i].name, target[j].name);
        if (order == 0) {
            const EntryView s = source[i];
            const EntryView t = target[j];
            const auto si = static_cast<std::uint32_t>(i);
            const auto ti = static_cast<std::uint32_t>(j);
            if (s.stamp == t.stamp && s.content == ContentCheck::NotChecked) {
                if (s.size != t.size) {
                    comparison.setContent(si, ti, ContentCheck::Different);
                } else {
                    jobs.push_back({si, ti});
                }
            }
        }
        // The smaller name advances alone, equal names advance both sides. With a, c against b, c:
        // i moves past a, j moves past b, then c meets c and both move.
        i += order <= 0 ? 1 : 0;
        j += order >= 0 ? 1 : 0;
    }
    return jobs;
}

ContentChecker::ContentChecker(const Comparison& comparison, std::vector<ContentJob> jobs,
                               unsigned workers)
    : sourceDirectory_(comparison.source.directory), targetDirectory_(comparison.target.directory),
      source_(comparison.source.list), target_(comparison.target.list), jobs_(std::move(jobs)) {
    // Without jobs there is no pool: finished() is true at once (0 == 0) and wait() returns
    // immediately.
    if (jobs_.empty()) {
        return;
    }
    const unsigned count = workers != 0 ? workers : workerCount("QUILLBOX_COMPARE_THREADS");
    // No more threads than jobs: 3 jobs and 8 workers give 3 threads. The job count is capped at
    // 1024 before the cast, so that a large count loses no bits in it.
    pool_ = std::make_unique<WorkerPool>(
        std::min<unsigned>(count, static_cast<unsigned>(std::min<std::size_t>(jobs_.size(), 1024))),
        [this](std::stop_token stop) { work(stop); });
}

ContentChecker::~ContentChecker() {
    pool_.reset();
}

void ContentChecker::work(std::stop_token stop) {
    std::string sourcePath;
    std::string targetPath;
    for (;;) {
        std::size_t index = 0;
        {
            // The lock covers only the taking of a number: each job goes to one worker, and the
            // files are read outside it.
            const std::lock_guard lock(mutex_);
            if (next_ >= jobs_.size()) {
                return;
            }
            index = next_++;
        }
        const ContentJob& job = jobs_[index];
        sourcePath.assign(sourceDirectory_).append(source_.name(job.source));
        targetPath.assign(targetDirectory_).append(target_.name(job.target));
        UnreadablePair unreadable;
        const std::optional<bool> same = sameContent(sourcePath, targetPath, stop, &unreadable);
        // A stopped job leaves no result and is not counted in done_, so finished() stays false
        // after it.
        if (!same) {
            return;
        }
        const std::lock_guard lock(mutex_);
        results_.push_back({job.source, job.target,
                            *same ? ContentCheck::Same : ContentCheck::Different, unreadable});
        // Counted under the same lock as the result is queued: a caller that sees finished() true
        // and then calls takeResults misses none.
        ++done_;
    }
}

std::vector<ContentResult> ContentChecker::takeResults() {
    const std::lock_guard lock(mutex_);
    std::vector<ContentResult> taken;
    taken.swap(results_);
    return taken;
}

bool ContentChecker::finished() const {
    const std::lock_guard lock(mutex_);
    return done_ == jobs_.size();
}

void ContentChecker::wait() {
    if (pool_) {
        pool_->join();
    }
}

std::vector<std::string> checkContent(Comparison& comparison) {
    ContentChecker checker(comparison, contentJobs(comparison));
    checker.wait();
    std::vector<ContentResult> results = checker.takeResults();
    // Results come in the order the workers end. A source index occurs in one job only, so this
    // order has no ties.
    std::sort(results.begin(), results.end(),
              [](const ContentResult& a, const ContentResult& b) { return a.source < b.source; });
    std::vector<std::string> unreadable;
    for (const ContentResult& result : results) {
        comparison.setContent(result.source, result.target, result.content);
        if (result.unreadable.first) {
            unreadable.push_back(comparison.source.directory +
                                 std::string(comparison.source.list.name(result.source)));
        }
        if (result.unreadable.second) {
            unreadable.push_back(comparison.target.directory +
                                 std::string(comparison.target.list.name(result.target)));
        }
    }
    return unreadable;
}

} // namespace qb::dircompare
