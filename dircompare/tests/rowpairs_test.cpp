// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/rowpairs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qb::dircompare {
namespace {

constexpr std::uint32_t none = RowPair::noEntry;

void expectRows(const RowPairs& rows, const std::vector<RowPair>& expected) {
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(rows[row].source, expected[row].source);
        EXPECT_EQ(rows[row].target, expected[row].target);
    }
}

TEST(RowPairs, GiveBackEveryRowAsPairedWhateverTheRuns) {
    // Runs in step, a side alone, a jump on one side, a side coming and going, and rows
    // drawn at random (a mode that lists some pairs and leaves others out).
    std::vector<RowPair> pairs = {{0, 0},    {1, 1}, {2, 2}, {3, none}, {4, none},
                                  {none, 3}, {5, 4}, {7, 5}, {8, 6},    {none, 7},
                                  {none, 8}, {9, 9}, {0, 0}};
    std::mt19937 random(16);
    std::uint32_t source = 10;
    std::uint32_t target = 10;
    for (int i = 0; i < 3000; ++i) {
        const unsigned shape = random() % 4;
        source += shape == 1 ? 0 : 1 + random() % 2;
        target += shape == 2 ? 0 : 1;
        pairs.push_back({shape == 1 ? none : source, shape == 2 ? none : target});
    }
    RowPairs rows;
    for (const RowPair& pair : pairs) {
        rows.push_back(pair);
    }
    expectRows(rows, pairs);

    rows.swapSides();
    for (RowPair& pair : pairs) {
        std::swap(pair.source, pair.target);
    }
    expectRows(rows, pairs);

    rows.clear();
    EXPECT_TRUE(rows.empty());
    rows.push_back({none, 4});
    expectRows(rows, {{none, 4}});
}

} // namespace
} // namespace qb::dircompare
