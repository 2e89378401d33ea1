// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/rowpairs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace qb::dircompare {

namespace {

// Stores rows as runs and rebuilds a row's pair by adding its distance from the run's first row to
// each side's index. push_back lengthens the last run while pairs stay in step, and otherwise
// starts a new one.
std::uint32_t step(std::uint32_t index, std::uint32_t by) {
    return index == RowPair::noEntry ? index : index + by;
}

} // namespace

RowPair RowPairs::operator[](std::size_t row) const {
    // The run before the first one that starts after the row holds it: with runs at 0, 5 and 9,
    // row 7 is in the run at 5, two steps in. The row must be below size().
    const auto run = std::prev(std::upper_bound(
        runs_.begin(), runs_.end(), row,
        [](std::size_t wanted, const Run& candidate) { return wanted < candidate.firstRow; }));
    const auto by = static_cast<std::uint32_t>(row - run->firstRow);
    return {step(run->source, by), step(run->target, by)};
}

void RowPairs::push_back(RowPair pair) {
    if (rows_ >= UINT32_MAX) {
        throw std::length_error("more rows than a comparison holds");
    }
    if (!runs_.empty()) {
        const Run& last = runs_.back();
        const auto by = static_cast<std::uint32_t>(rows_ - last.firstRow);
        if (step(last.source, by) == pair.source && step(last.target, by) == pair.target) {
            ++rows_;
            return;
        }
    }
    runs_.push_back({static_cast<std::uint32_t>(rows_), pair.source, pair.target});
    ++rows_;
}

void RowPairs::clear() {
    // Swapping with an empty vector gives the memory back, which clear() alone would not.
    std::vector<Run>().swap(runs_);
    rows_ = 0;
}

void RowPairs::swapSides() {
    for (Run& run : runs_) {
        std::swap(run.source, run.target);
    }
}

} // namespace qb::dircompare
