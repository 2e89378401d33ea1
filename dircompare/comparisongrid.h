// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/entries.h"
#include "dircompare/gridcells.h"
#include "dircompare/rowpairs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The comparison as a typed model: two sides (a directory pattern and its entries),
// the rows (a pair of entry indices, one side possibly without a file), the marks of each
// side and the mode. The grid draws it through the cell conventions below, making each line
// when it is drawn; the file operations, the swap and the listing read it directly.
//
// The grid's four columns: the source mark, the source entry line, the target mark (hidden;
// it takes over the source marks when the sides are swapped) and the target entry line. A
// side without a file in a row shows the blank marker, one space; the single row of an empty
// comparison is empty. The line cells carry the file's stamp when both sides of the row hold
// a file, 0 otherwise.
namespace qb::dircompare {

inline constexpr int sourceMarkColumn = 0;
inline constexpr int sourceColumn = 1;
inline constexpr int targetMarkColumn = 2;
inline constexpr int targetColumn = 3;
inline constexpr int comparisonColumnCount = 4;

inline constexpr std::string_view blankMarker = " ";
// The stored mark: the character of code 252 (U+00FC), the check mark of the symbol font the
// toolbox has always drawn it in. The grid draws it as a check mark.
inline constexpr std::string_view markCharacter = "\xC3\xBC";
// What toggling off leaves in the mark cell.
inline constexpr std::string_view unmarkedText = " ";

enum class MatchMode {
    AllFiles,       // every file, paired where both sides have it
    DifferentFiles, // files of one side only, and pairs whose stamps differ
    AlikeFiles,     // pairs only, whatever their stamps
};

struct FileCounts {
    int source = 0;
    int target = 0;
};

// One side: its directory pattern, split once where it is chosen, and its entries.
struct ComparisonSide {
    std::string directory; // up to and including the last "/"; empty until chosen
    std::string mask;
    EntryList list; // what the next matching pairs

    // The pattern as the side's header shows it ("/home/jo/src/*.PAS").
    std::string pattern() const { return directory + mask; }
    void setPattern(std::string_view pattern);
    bool chosen() const { return !directory.empty() || !mask.empty(); }
};

class Comparison final : public CellSource {
public:
    ComparisonSide source;
    ComparisonSide target;
    MatchMode mode = MatchMode::AllFiles;

    // Pairs the two lists into rows under `mode`; the marks are gone.
    FileCounts match();
    // The same over two lists held elsewhere, which must then become this comparison's
    // lists before its rows are read: a load pairs what it read with a list it has not
    // copied.
    FileCounts matchLists(const EntryList& sourceList, const EntryList& targetList);
    // The lists start empty again while the rows go on showing the files they showed, until
    // the next matching.
    void emptyLists();
    // Matches again under the mode, keeping the marks of the rows whose files stay listed.
    FileCounts rematchKeepingMarks();
    // What the content check found for a pair of the lists.
    void setContent(std::uint32_t sourceIndex, std::uint32_t targetIndex, ContentCheck content);
    // Exchanges the sides: lists, specifications, each row's two files and the two marks.
    void swapSides();

    // Used by the merges: a new last row.
    void appendRow(RowPair pair);

    int colCount() const override { return comparisonColumnCount; }
    int rowCount() const override; // the rows, or the single empty row
    RowPair pair(int row) const;
    // The file a line column (1 or 3) shows in `row`, or none.
    std::optional<EntryView> entry(int col, int row) const;

    // The cells as the grid shows them, lines made here.
    std::string cellText(int col, int row) const override;
    std::int32_t cellValue(int col, int row) const override;
    std::string text(int col, int row) const { return cellText(col, row); }
    std::int32_t value(int col, int row) const { return cellValue(col, row); }
    GridCell cell(int col, int row) const;

    bool marked(int markCol, int row) const;
    // Sets or clears a mark of column 0 or 2, whatever the row holds.
    void setMark(int markCol, int row, bool on);
    // Toggling off leaves the cell showing " ", unmark-all leaves it empty, as the grid's
    // mark cells always were; only a set mark counts.
    void toggleOff(int markCol, int row);
    void clearMarks();

private:
    enum class MarkCell : std::uint8_t { Empty, Cleared, Marked };
    const EntryList& shownList(int col) const;
    // A column's marks are held from its first mark on: until then every cell is empty.
    MarkCell markAt(int markCol, std::size_t row) const;
    MarkCell& markCell(int markCol, std::size_t row);
    void checkCell(int col, int row) const;

    RowPairs rows_;
    std::vector<MarkCell> sourceMarks_;
    std::vector<MarkCell> targetMarks_;
    // After emptyLists, the entries the rows show until the next matching.
    EntryList heldSource_;
    EntryList heldTarget_;
    bool listsEmptied_ = false;
};

bool holdsFile(const Comparison& grid, int col, int row);
bool isMarked(const Comparison& grid, int row);

// Toggles the mark of `row` when its source side holds a file; returns whether it did.
bool toggleMark(Comparison& grid, int row);

// Marks every row whose source side holds a file; other rows keep what they have.
void markAll(Comparison& grid);

// Empties both mark columns of every row.
void unmarkAll(Comparison& grid);

// True when the line cell (`col` 1 or 3) is the newer file of a row where both sides hold a
// file: its stamp is later than the other side's.
bool isNewerSide(const Comparison& grid, int col, int row);

// True when both sides of the row hold a file and the content check found their bytes
// different.
bool contentDiffers(const Comparison& grid, int row);

} // namespace qb::dircompare
