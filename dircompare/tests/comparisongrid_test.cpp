// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/comparisongrid.h"

#include "dircompare/entries.h"
#include "platform/core/dosstamp.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

namespace qb::dircompare {
namespace {

// Rows: 0 both sides, 1 source only, 2 target only, 3 both sides again.
Comparison sampleGrid(std::int32_t source0, std::int32_t target0) {
    Comparison grid;
    grid.source.list.addAll(
        {makeEntry("a.pas", 1, source0), makeEntry("b.pas", 1, 0), makeEntry("d.pas", 1, 0)});
    grid.target.list.addAll(
        {makeEntry("a.pas", 1, target0), makeEntry("c.pas", 1, 0), makeEntry("d.pas", 1, 0)});
    // Rows exist only after match() has paired the two lists, so it comes after both are filled.
    // Only a.pas, in row 0, carries the caller's stamps.
    grid.match();
    return grid;
}

TEST(Marks, ToggleOnlyRowsWhoseSourceHoldsAFile) {
    Comparison grid = sampleGrid(0, 0);
    EXPECT_FALSE(toggleMark(grid, 2)) << "the target side alone cannot be marked";
    EXPECT_EQ(grid.text(sourceMarkColumn, 2), "");
    EXPECT_TRUE(toggleMark(grid, 1));
    EXPECT_TRUE(isMarked(grid, 1));
    EXPECT_EQ(grid.text(sourceMarkColumn, 1), "\xC3\xBC");
    EXPECT_TRUE(toggleMark(grid, 1));
    EXPECT_FALSE(isMarked(grid, 1));
    // A source mark cell has three states: empty when never marked, the mark character when
    // marked, and a single space once toggled off.
    EXPECT_EQ(grid.text(sourceMarkColumn, 1), " ");
    EXPECT_EQ(grid.text(targetMarkColumn, 1), "") << "marking never sets the target mark";
}

TEST(Marks, MarkAllAndUnmarkAll) {
    Comparison grid = sampleGrid(0, 0);
    // Set directly, because neither markAll nor toggleMark touches the target column; without it,
    // the check that unmarkAll clears both columns would prove nothing for this one.
    grid.setMark(targetMarkColumn, 3, true);
    markAll(grid);
    EXPECT_TRUE(isMarked(grid, 0));
    EXPECT_TRUE(isMarked(grid, 1));
    // Row 2 has no source file, so markAll must pass it over just as toggleMark refuses it.
    EXPECT_FALSE(isMarked(grid, 2));
    EXPECT_TRUE(isMarked(grid, 3));
    unmarkAll(grid);
    for (int r = 0; r < grid.rowCount(); ++r) {
        EXPECT_EQ(grid.text(sourceMarkColumn, r), "");
        EXPECT_EQ(grid.text(targetMarkColumn, r), "");
    }

    Comparison empty;
    markAll(empty);
    EXPECT_FALSE(isMarked(empty, 0)) << "the single empty row of an empty grid";
}

TEST(NewerSide, IsTheLaterStampOfATruePair) {
    const std::int32_t y1995 = packDosStamp({1995, 1, 1, 0, 0, 0});
    const std::int32_t y2043 = packDosStamp({2043, 12, 31, 23, 59, 58});
    // A DOS stamp keeps the year since 1980 in its top seven bits, so from 2044 on the sign bit is
    // set. 2043 gives 63 and stays positive, 2050 gives 70 and turns negative. Compared as signed
    // numbers, 2050 would count as older than 2043.
    const std::int32_t y2050 = packDosStamp({2050, 1, 1, 0, 0, 0});
    ASSERT_LT(y2050, 0) << "the case that needs the unsigned order";
    struct Case {
        std::int32_t source, target;
        bool sourceNewer, targetNewer;
    };
    const Case cases[] = {
        {y1995, y1995, false, false},
        {y2043, y1995, true, false},
        {y1995, y2043, false, true},
        {y2050, y2043, true, false},
    };
    for (const Case& c : cases) {
        const Comparison grid = sampleGrid(c.source, c.target);
        EXPECT_EQ(isNewerSide(grid, sourceColumn, 0), c.sourceNewer) << c.source << " " << c.target;
        EXPECT_EQ(isNewerSide(grid, targetColumn, 0), c.targetNewer) << c.source << " " << c.target;
        // A mark column is never the newer side, even in a row whose files differ in time.
        EXPECT_FALSE(isNewerSide(grid, sourceMarkColumn, 0));
    }
    Comparison oneSided;
    // b.pas has a late stamp but no target, so row 1 is not a true pair.
    oneSided.source.list.addAll({makeEntry("a.pas", 1, 0), makeEntry("b.pas", 1, y2043)});
    oneSided.target.list.addAll({makeEntry("a.pas", 1, 0)});
    oneSided.match();
    EXPECT_FALSE(isNewerSide(oneSided, sourceColumn, 1)) << "no partner, nothing to be newer than";
}

TEST(GridCells, KeepsAtLeastOneRowAndRefusesCellsOutside) {
    GridCells grid(comparisonColumnCount);
    grid.setRowCount(0);
    EXPECT_EQ(grid.rowCount(), 1);
    grid.setRowCount(3);
    grid.setText(3, 2, "x");
    // Drops row 2, where the text was just put; cells are addressed by column first, then row.
    grid.setRowCount(2);
    grid.setRowCount(3);
    EXPECT_EQ(grid.text(3, 2), "") << "a row dropped and grown again comes back empty";
    // Three rows and four columns are left, so column 4, row 3 and column -1 each lie just
    // outside.
    EXPECT_THROW(grid.cell(4, 0), EListError);
    EXPECT_THROW(grid.cell(0, 3), EListError);
    EXPECT_THROW(grid.cell(-1, 0), EListError);
}

} // namespace
} // namespace qb::dircompare
