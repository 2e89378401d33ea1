// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"
#include "dircompare/loading.h"

#include <atomic>
#include <cstddef>
#include <thread>

// Reading sides and pairing them away from the window's thread, so that the window repaints
// and answers while a tree of many files is read, and the user can stop it. The load makes
// a new comparison: the sides it reads come from the disk, the others stay in the comparison
// it starts from (not copied: a side of 300,000 files would be held twice), which nobody may
// change until the load is done; it is paired under that comparison's mode, and take() moves
// the sides not read over into it.
namespace qb::dircompare {

class ComparisonLoad {
public:
    ComparisonLoad(const Comparison& start, bool readSource, bool readTarget, bool wholeTrees);
    ~ComparisonLoad(); // stops and waits
    ComparisonLoad(const ComparisonLoad&) = delete;
    ComparisonLoad& operator=(const ComparisonLoad&) = delete;

    // The files read so far, the side being read included.
    std::size_t filesRead() const { return filesRead_.load(); }
    // True once the reading is over and the sides are being paired.
    bool pairing() const { return pairing_.load(); }
    bool done() const { return done_.load(); }

    // Ends the reading where it stands; what was read is still paired and handed over.
    void stop() { thread_.request_stop(); }

    // Once done: the new comparison, with the sides not read moved over from `start` (the
    // comparison the load started from), and whether a stop cut a side short.
    Comparison take(Comparison& start);
    bool interrupted() const { return interrupted_; }
    // Once done: the folders of whole trees that could not be read, the source's first.
    const UnreadableFolders& unreadableFolders() const { return unreadable_; }

private:
    void run(std::stop_token stop, const Comparison& start, bool readSource, bool readTarget,
             bool wholeTrees);

    Comparison result_;
    bool readSource_;
    bool readTarget_;
    bool interrupted_ = false;
    UnreadableFolders unreadable_;
    std::atomic<std::size_t> filesRead_{0};
    std::atomic<bool> pairing_{false};
    std::atomic<bool> done_{false};
    std::jthread thread_; // last: it ends before the rest goes
};

} // namespace qb::dircompare
