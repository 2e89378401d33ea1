// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/comparisongrid.h"

#include <cstdint>

namespace qb::dircompare {

bool holdsFile(const GridCells& grid, int col, int row) {
    return characterCount(grid.text(col, row)) >= 2;
}

bool isMarked(const GridCells& grid, int row) {
    return grid.text(sourceMarkColumn, row) == markCharacter;
}

bool toggleMark(GridCells& grid, int row) {
    if (!holdsFile(grid, sourceColumn, row)) {
        return false;
    }
    grid.setText(sourceMarkColumn, row,
                 std::string(isMarked(grid, row) ? unmarkedText : markCharacter));
    return true;
}

void markAll(GridCells& grid) {
    for (int row = 0; row < grid.rowCount(); ++row) {
        const std::string& text = grid.text(sourceColumn, row);
        if (!text.empty() && text != blankMarker) {
            grid.setText(sourceMarkColumn, row, std::string(markCharacter));
        }
    }
}

void unmarkAll(GridCells& grid) {
    for (int row = 0; row < grid.rowCount(); ++row) {
        grid.setText(sourceMarkColumn, row, std::string());
        grid.setText(targetMarkColumn, row, std::string());
    }
}

bool isNewerSide(const GridCells& grid, int col, int row) {
    if (col != sourceColumn && col != targetColumn) {
        return false;
    }
    if (!holdsFile(grid, sourceColumn, row) || !holdsFile(grid, targetColumn, row)) {
        return false;
    }
    const int other = (col + 2) % comparisonColumnCount;
    // The packed stamp orders chronologically as an unsigned number; held signed, every
    // stamp from 2044 on would count as older than any stamp before it.
    return static_cast<std::uint32_t>(grid.value(col, row)) >
           static_cast<std::uint32_t>(grid.value(other, row));
}

} // namespace qb::dircompare
