// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The rows of a comparison, each a pair of entry indices. Two sides that are mostly alike
// pair long runs of files in step (entry i with entry j, then i + 1 with j + 1, ...), and a
// side alone lists its files one after another: the rows are held as those runs, so 300,000
// rows of two sides alike take a few runs, not 300,000 pairs.
namespace qb::dircompare {

// A row: the index of its file in each side's entries, or `noEntry`.
struct RowPair {
    static constexpr std::uint32_t noEntry = UINT32_MAX;
    std::uint32_t source = noEntry;
    std::uint32_t target = noEntry;
};

class RowPairs {
public:
    bool empty() const { return rows_ == 0; }
    std::size_t size() const { return rows_; }
    RowPair operator[](std::size_t row) const;

    void push_back(RowPair pair);
    void clear();
    // Each row's two files change places.
    void swapSides();

private:
    // Rows from `firstRow` on, up to the next run's: row firstRow + k pairs source + k with
    // target + k, a side without a file (noEntry) staying so.
    struct Run {
        std::uint32_t firstRow;
        std::uint32_t source;
        std::uint32_t target;
    };

    std::vector<Run> runs_;
    std::size_t rows_ = 0;
};

} // namespace qb::dircompare
