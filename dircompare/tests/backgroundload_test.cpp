// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/backgroundload.h"

#include "comparisonfolder.h"
#include "dircompare/loading.h"
#include "dircompare/matching.h"
#include "testsupport/waitwithoutqt.h"

#include <gtest/gtest.h>

namespace qb::dircompare {
namespace {

using testing::ComparisonFolder;
using testing::localTime;

// Checks that a comparison loaded by ComparisonLoad matches one loaded directly, and that a load
// stopped early still gives a usable result. Both tests start from the same prepared comparison,
// wait until the load reports done, and only then take the result. The source is a real tree,
// while the target list is filled by hand so that an unread side can be recognised.
const std::time_t day = localTime(2001, 11, 23, 0, 30);

void waitDone(const ComparisonLoad& load) {
    // A fatal assertion needs a function returning void and ends only that function, so the
    // calling test goes on to its next line.
    ASSERT_TRUE(qb::testing::waitWithoutQt([&] { return load.done(); })) << "the load never ended";
}

class BackgroundLoad : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 40; ++i) {
            source.file("dir" + std::to_string(i) + "/f.pas", 1, day);
        }
        // With the 40 files in folders this makes 41 in the source tree, the count the first test
        // expects.
        source.file("top.pas", 1, day);
        target.file("top.pas", 1, day + 60);
        start.source.setPattern(source.path() + "/*.*");
        start.target.setPattern(target.path() + "/*.*");
        // This name is in the list but not in the target folder, so a side left unread still holds
        // exactly this one entry.
        start.target.list.addAll({makeEntry("kept.pas", 1, day)});
        start.mode = MatchMode::AllFiles;
    }

    ComparisonFolder source;
    ComparisonFolder target;
    Comparison start;
};

TEST_F(BackgroundLoad, ReadsWhatTheWindowThreadWouldAndKeepsTheOtherSide) {
    Comparison direct = start;
    ASSERT_TRUE(loadTreeOrFail(direct.source.pattern(), direct.source.list));
    direct.match();

    // Asks for the source but not the target, as the direct load above does.
    ComparisonLoad load(start, true, false, true);
    waitDone(load);
    EXPECT_FALSE(load.interrupted());
    EXPECT_EQ(load.filesRead(), 41u);
    Comparison loaded = load.take(start);
    ASSERT_EQ(loaded.rowCount(), direct.rowCount());
    for (int row = 0; row < loaded.rowCount(); ++row) {
        for (const int col : {sourceColumn, targetColumn}) {
            EXPECT_EQ(loaded.text(col, row), direct.text(col, row)) << row;
        }
    }
    EXPECT_EQ(loaded.target.list.size(), 1u) << "the side not read is the one it started with";
    EXPECT_EQ(loaded.source.pattern(), start.source.pattern());
}

TEST_F(BackgroundLoad, AStopKeepsWhatWasReadPairedAndConsistent) {
    // Enough folders that the stop, asked at once, comes long before the end.
    for (int i = 0; i < 400; ++i) {
        source.file("more" + std::to_string(i) + "/g.pas", 1, day);
    }
    ComparisonLoad load(start, true, true, true);
    load.stop();
    waitDone(load);
    EXPECT_TRUE(load.interrupted());
    Comparison cut = load.take(start);
    // The whole tree would give 441: 40 + 1 from SetUp and the 400 added here.
    EXPECT_LT(cut.source.list.size(), 441u);
    EXPECT_EQ(cut.target.list.size(), 1u) << "a side after the stop is not read";
    for (int row = 0; row < cut.rowCount(); ++row) {
        const RowPair pair = cut.pair(row);
        // noEntry is UINT32_MAX and would fail the bound, so it is accepted first; any other index
        // must point into the shortened list.
        EXPECT_TRUE(pair.source == RowPair::noEntry || pair.source < cut.source.list.size());
        EXPECT_TRUE(pair.target == RowPair::noEntry || pair.target < cut.target.list.size());
    }
}

} // namespace
} // namespace qb::dircompare
