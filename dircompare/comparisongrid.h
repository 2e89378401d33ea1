// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/gridcells.h"

#include <string_view>

// The comparison grid's cell conventions. Four columns: the source mark, the source entry
// line, the target mark (hidden; it takes over the source marks when the sides are swapped)
// and the target entry line. A side without a file in a row holds the blank marker, one
// space; a cell holds a file when its text has two characters or more. The line cells carry
// the file's stamp when both sides of the row hold a file, 0 otherwise.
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

bool holdsFile(const GridCells& grid, int col, int row);
bool isMarked(const GridCells& grid, int row);

// Toggles the mark of `row` when its source side holds a file; returns whether it did.
bool toggleMark(GridCells& grid, int row);

// Marks every row whose source side holds a file; other rows keep what they have.
void markAll(GridCells& grid);

// Empties both mark columns of every row.
void unmarkAll(GridCells& grid);

// True when the line cell (`col` 1 or 3) is the newer file of a row where both sides hold a
// file: its stamp is later than the other side's.
bool isNewerSide(const GridCells& grid, int col, int row);

} // namespace qb::dircompare
