// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/backgroundload.h"

namespace qb::dircompare {

// Reads the requested sides on a thread of its own and pairs them into a new comparison. The
// constructor starts run() at once with a reference to `start`, which must therefore outlive the
// thread. While run() works, only the atomics may be read from outside; result_, interrupted_ and
// unreadable_ are plain members that become readable once done() is true.
ComparisonLoad::ComparisonLoad(const Comparison& start, bool readSource, bool readTarget,
                               bool wholeTrees)
    : readSource_(readSource), readTarget_(readTarget),
      thread_([this, &start, wholeTrees](std::stop_token stop) {
          run(stop, start, readSource_, readTarget_, wholeTrees);
      }) {
}

Comparison ComparisonLoad::take(Comparison& start) {
    if (!readSource_) {
        result_.source.list = std::move(start.source.list);
    }
    if (!readTarget_) {
        result_.target.list = std::move(start.target.list);
    }
    return std::move(result_);
}

ComparisonLoad::~ComparisonLoad() {
    thread_.request_stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ComparisonLoad::run(std::stop_token stop, const Comparison& start, bool readSource,
                         bool readTarget, bool wholeTrees) {
    std::size_t before = 0;
    const LoadProgress progress = [&](std::size_t read) {
        // With 300 files in the source's finished list and 20 read of the target, this stores 320.
        filesRead_.store(before + read);
        return !stop.stop_requested();
    };
    const auto prepare = [&](ComparisonSide& side, const ComparisonSide& from, bool read) {
        side.directory = from.directory;
        side.mask = from.mask;
        if (!read) {
            return;
        }
        // A side read is added to what its list holds, as one-level loads add.
        side.list = from.list;
        side.list.clearContent();
        // A stop during the source leaves the target unread, but both are still paired below.
        if (!interrupted_ && side.chosen()) {
            interrupted_ = !loadSide(side, wholeTrees, progress, &unreadable_);
            before += side.list.size();
            filesRead_.store(before);
        }
    };
    prepare(result_.source, start.source, readSource);
    prepare(result_.target, start.target, readTarget);
    pairing_.store(true);
    result_.mode = start.mode;
    result_.matchLists(readSource ? result_.source.list : start.source.list,
                       readTarget ? result_.target.list : start.target.list);
    // Stored last, so whoever sees true also sees the plain members written before it.
    done_.store(true);
}

} // namespace qb::dircompare
