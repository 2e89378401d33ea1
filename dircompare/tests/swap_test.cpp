// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/swap.h"

#include "dircompare/comparisongrid.h"
#include "dircompare/matching.h"
#include "platform/core/dosstamp.h"

#include <gtest/gtest.h>

namespace qb::dircompare {
namespace {

// Checks that swapping the sides of a filled comparison exchanges everything that belongs to a
// side: the file list, the cells with their values and names, and the marks. The fixture matches
// two small lists and marks the result; a test then copies the grid, swaps, and compares each cell
// with its counterpart in the copy.
const std::int32_t older = packDosStamp({1995, 3, 7, 14, 4, 0});
const std::int32_t newer = packDosStamp({1995, 3, 7, 14, 5, 0});

// Builds strings of its own, so the result stays usable after the list it was read from has been
// swapped.
std::vector<std::string> namesOf(const EntryList& list) {
    std::vector<std::string> names;
    for (const EntryView e : list) {
        names.emplace_back(e.name);
    }
    return names;
}

bool sameCell(const GridCell& a, const GridCell& b) {
    return a.text == b.text && a.value == b.value && a.name == b.name;
}

class SwapTest : public ::testing::Test {
protected:
    // Gives three rows: both.pas on both sides, left.pas with a blank target and right.pas with a
    // blank source. The lists must be matched before marking, since the marks belong to the grid's
    // rows. Row 0 stays marked and row 1 is unmarked, so the swap has two different mark texts to
    // carry.
    void SetUp() override {
        source.addAll({makeEntry("both.pas", 1, newer), makeEntry("left.pas", 2, older)});
        target.addAll({makeEntry("both.pas", 3, older), makeEntry("right.pas", 4, older)});
        matchInto(MatchMode::AllFiles, source, target, grid);
        markAll(grid);
        toggleMark(grid, 1); // left.pas: marked, then unmarked (" ")
    }

    EntryList source;
    EntryList target;
    Comparison grid;
};

TEST_F(SwapTest, MirrorsListsLinesStampsNamesAndMarks) {
    // A copy taken before the swap, which the mirrored cells are compared with.
    const Comparison before = grid;
    swapSides(grid);

    EXPECT_EQ(namesOf(grid.source.list), (std::vector<std::string>{"both.pas", "right.pas"}));
    EXPECT_EQ(namesOf(grid.target.list), (std::vector<std::string>{"both.pas", "left.pas"}));
    ASSERT_EQ(grid.rowCount(), before.rowCount());
    for (int row = 0; row < grid.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(sameCell(grid.cell(sourceColumn, row), before.cell(targetColumn, row)));
        EXPECT_TRUE(sameCell(grid.cell(targetColumn, row), before.cell(sourceColumn, row)));
        EXPECT_EQ(grid.text(targetMarkColumn, row), before.text(sourceMarkColumn, row));
        EXPECT_EQ(grid.text(sourceMarkColumn, row), before.text(targetMarkColumn, row));
    }
    // The marks went to the hidden column: nothing is marked for the file operations, and
    // the newer file is still the newer one, now on the right.
    for (int row = 0; row < grid.rowCount(); ++row) {
        EXPECT_FALSE(isMarked(grid, row));
    }
    // both.pas had the newer stamp on the source side, so after the swap the target side must
    // report it.
    EXPECT_TRUE(isNewerSide(grid, targetColumn, 0));
    EXPECT_FALSE(isNewerSide(grid, sourceColumn, 0));
}

// Swapping is its own inverse: all columns, the mark columns included, must return to their first
// state, and row 0 counts as marked again.
TEST_F(SwapTest, ASecondSwapRestoresEverything) {
    const Comparison before = grid;
    const std::vector<std::string> sourceNames = namesOf(grid.source.list);
    swapSides(grid);
    swapSides(grid);
    EXPECT_EQ(namesOf(grid.source.list), sourceNames);
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int col = 0; col < comparisonColumnCount; ++col) {
            EXPECT_TRUE(sameCell(grid.cell(col, row), before.cell(col, row))) << col << "," << row;
        }
    }
    EXPECT_TRUE(isMarked(grid, 0));
}

// The blank marker moves to the source column together with the empty list, so that column counts
// no files and its row refuses a mark.
TEST(Swap, AnEmptyTargetSideComesToTheLeft) {
    EntryList source;
    EntryList target;
    source.addAll({makeEntry("a.pas", 1, older)});
    Comparison grid;
    matchInto(MatchMode::AllFiles, source, target, grid);
    swapSides(grid);
    EXPECT_TRUE(grid.source.list.empty());
    EXPECT_EQ(grid.target.list.size(), 1u);
    EXPECT_EQ(grid.text(sourceColumn, 0), blankMarker);
    EXPECT_EQ(grid.cell(targetColumn, 0).name, "a.pas");
    EXPECT_EQ(countFiles(grid, sourceColumn), 0);
    EXPECT_FALSE(toggleMark(grid, 0)) << "a blank source side cannot be marked";
}

} // namespace
} // namespace qb::dircompare
