// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/matching.h"

#include "dircompare/comparisongrid.h"
#include "platform/core/dosstamp.h"

#include <gtest/gtest.h>

namespace qb::dircompare {
namespace {

// Checks how two file lists are paired into the rows of a comparison grid. A test builds the entry
// lists, has matchInto fill a Comparison for one mode, then reads back the rows, the values
// attached to them and the returned counts. shownName and rowsOf turn the grid into plain Row
// values, so that a whole grid can be compared in one step. The two stamps lie one minute apart,
// 14:04 and 14:05, which is enough to make a pair differ.
const std::int32_t older = packDosStamp({1995, 3, 7, 14, 4, 0});
const std::int32_t newer = packDosStamp({1995, 3, 7, 14, 5, 0});

// One grid row as the test reads it: the names the two sides show ("" for the blank
// marker) and the values attached to their cells.
struct Row {
    std::string source;
    std::string target;
    std::int32_t sourceValue = 0;
    std::int32_t targetValue = 0;
    friend bool operator==(const Row&, const Row&) = default;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.source << "|" << r.target << "|" << r.sourceValue << "|" << r.targetValue
        << "}";
}

// Also checks that the displayed line starts with the stored name between two spaces: for "a.pas"
// the first 7 characters must be " a.pas ". A mismatch is reported without stopping the test, so
// the name is returned either way.
std::string shownName(const Comparison& grid, int col, int row) {
    const std::string text = grid.text(col, row);
    if (text == blankMarker) {
        return "";
    }
    const std::string name = grid.cell(col, row).name;
    EXPECT_EQ(text.substr(0, name.size() + 2), " " + name + " ")
        << "the line and the stored name stand for the same file";
    return name;
}

// Rows come back in grid order, so comparing the result with a list checks the order of the files
// as well as their pairing.
std::vector<Row> rowsOf(const Comparison& grid) {
    std::vector<Row> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows.push_back({shownName(grid, sourceColumn, r), shownName(grid, targetColumn, r),
                        grid.value(sourceColumn, r), grid.value(targetColumn, r)});
    }
    return rows;
}

EntryList listOf(std::initializer_list<Entry> entries) {
    EntryList list;
    list.addAll(entries);
    return list;
}

// The pair of sides every mode is checked over: one-sided files at the start, the middle and
// both ends, a pair with different stamps, a pair with equal stamps but different sizes, and
// two names that differ only in case.
struct Sides {
    EntryList source = listOf({makeEntry("a.pas", 1, older), makeEntry("b.pas", 1, older),
                               makeEntry("c.pas", 10, older), makeEntry("e.pas", 1, newer),
                               makeEntry("README", 1, older), makeEntry("zz.pas", 1, older)});
    EntryList target = listOf({makeEntry("b.pas", 1, newer), makeEntry("c.pas", 99, older),
                               makeEntry("d.pas", 1, older), makeEntry("readme", 1, older),
                               makeEntry("zz.pas", 1, newer), makeEntry("zzz", 1, older)});
};

struct ModeCase {
    MatchMode mode;
    std::vector<Row> rows;
    FileCounts counts;
};

TEST(Match, PairsBothSidesInEachMode) {
    // c.pas has 10 bytes against 99 but equal stamps, so DifferentFiles leaves it out and both
    // counts fall from 6 to 5. AlikeFiles keeps pairs that share a name, even when their stamps
    // differ. One-sided rows rely on Row's default of 0 for both values, and README and readme
    // stay two separate rows.
    const ModeCase cases[] = {
        {MatchMode::AllFiles,
         {{"a.pas", ""},
          {"b.pas", "b.pas", older, newer},
          {"c.pas", "c.pas", older, older},
          {"", "d.pas"},
          {"e.pas", ""},
          {"README", ""},
          {"", "readme"},
          {"zz.pas", "zz.pas", older, newer},
          {"", "zzz"}},
         {6, 6}},
        {MatchMode::DifferentFiles,
         {{"a.pas", ""},
          {"b.pas", "b.pas", older, newer},
          {"", "d.pas"},
          {"e.pas", ""},
          {"README", ""},
          {"", "readme"},
          {"zz.pas", "zz.pas", older, newer},
          {"", "zzz"}},
         {5, 5}},
        {MatchMode::AlikeFiles,
         {{"b.pas", "b.pas", older, newer},
          {"c.pas", "c.pas", older, older},
          {"zz.pas", "zz.pas", older, newer}},
         {3, 3}},
    };
    const Sides sides;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Comparison grid;
        const FileCounts counts = matchInto(c.mode, sides.source, sides.target, grid);
        EXPECT_EQ(rowsOf(grid), c.rows);
        EXPECT_EQ(counts.source, c.counts.source);
        EXPECT_EQ(counts.target, c.counts.target);
    }
}

// With nothing to list, the grid still has one row, and its cells hold empty strings rather than
// blank markers. AlikeFiles ends up there even with files on one side, because no pair can be
// formed.
TEST(Match, EmptySidesLeaveOneEmptyRow) {
    const Sides sides;
    const EntryList empty;
    struct Case {
        MatchMode mode;
        // References, so the lists named in the table must outlive the loop that uses them.
        const EntryList& source;
        const EntryList& target;
    };
    const Case cases[] = {{MatchMode::AllFiles, empty, empty},
                          {MatchMode::DifferentFiles, empty, empty},
                          {MatchMode::AlikeFiles, sides.source, empty},
                          {MatchMode::AlikeFiles, empty, sides.target}};
    for (const Case& c : cases) {
        Comparison grid;
        const FileCounts counts = matchInto(c.mode, c.source, c.target, grid);
        // Stops the test here on failure, because the checks below read row 0.
        ASSERT_EQ(grid.rowCount(), 1);
        for (int col = 0; col < comparisonColumnCount; ++col) {
            EXPECT_EQ(grid.text(col, 0), "");
            EXPECT_EQ(grid.value(col, 0), 0);
        }
        EXPECT_EQ(counts.source, 0);
        EXPECT_EQ(counts.target, 0);
    }
}

TEST(Match, OneSideOnlyIsListedAgainstBlanks) {
    const Sides sides;
    Comparison grid;
    const FileCounts counts = matchInto(MatchMode::AllFiles, EntryList(), sides.target, grid);
    ASSERT_EQ(grid.rowCount(), 6);
    for (int r = 0; r < grid.rowCount(); ++r) {
        EXPECT_EQ(grid.text(sourceColumn, r), " ");
        // The target list is already in the order the grid shows, so entry r belongs to row r.
        EXPECT_EQ(grid.cell(targetColumn, r).name, sides.target[r].name);
        EXPECT_EQ(grid.value(targetColumn, r), 0) << "a file without a partner carries no stamp";
    }
    EXPECT_EQ(counts.source, 0);
    EXPECT_EQ(counts.target, 6);
}

// Fills the same grid twice. The second mode needs 3 rows where the first made 9, and marks are
// set in both mark columns beforehand, so anything left over from the first filling would show.
TEST(Match, RebuildingEmptiesMarksAndOldRows) {
    const Sides sides;
    Comparison grid;
    matchInto(MatchMode::AllFiles, sides.source, sides.target, grid);
    markAll(grid);
    grid.setMark(targetMarkColumn, 0, true);
    matchInto(MatchMode::AlikeFiles, sides.source, sides.target, grid);
    ASSERT_EQ(grid.rowCount(), 3);
    for (int r = 0; r < grid.rowCount(); ++r) {
        EXPECT_EQ(grid.text(sourceMarkColumn, r), "");
        EXPECT_EQ(grid.text(targetMarkColumn, r), "");
    }
}

TEST(FileCountCaption, IsTheNumberAndFichiers) {
    // The wording stays the same whatever the number, with no special case for zero.
    EXPECT_EQ(fileCountCaption(0), "0 Fichier(s)");
    EXPECT_EQ(fileCountCaption(12), "12 Fichier(s)");
}

} // namespace
} // namespace qb::dircompare
