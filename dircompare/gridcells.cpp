// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/gridcells.h"

#include "platform/core/errors.h"

#include <algorithm>

namespace qb::dircompare {

// Keeps a grid's cells in one flat vector, row after row, with a column count fixed at
// construction. Each change of the row count resizes the vector to rows times columns, and both
// counts stay at 1 or more; cell() relies on this when it checks its arguments against the counts
// alone.
GridCells::GridCells(int colCount) : colCount_(std::max(1, colCount)) {
    cells_.resize(static_cast<std::size_t>(colCount_));
}

void GridCells::setRowCount(int rows) {
    rowCount_ = std::max(1, rows);
    cells_.resize(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(colCount_));
}

void GridCells::clear() {
    // Emptied before the resize, which alone would keep the first row's contents.
    cells_.clear();
    rowCount_ = 1;
    cells_.resize(static_cast<std::size_t>(colCount_));
}

int GridCells::appendRow() {
    setRowCount(rowCount_ + 1);
    return rowCount_ - 1;
}

void GridCells::reserveRows(int rows) {
    cells_.reserve(static_cast<std::size_t>(std::max(1, rows)) *
                   static_cast<std::size_t>(colCount_));
}

const GridCell& GridCells::cell(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) {
        throw EListError::indexOutOfBounds();
    }
    // With 4 columns, column 1 of row 2 is at index 2 * 4 + 1 = 9.
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) +
                  static_cast<std::size_t>(col)];
}

GridCell& GridCells::cell(int col, int row) {
    return const_cast<GridCell&>(static_cast<const GridCells&>(*this).cell(col, row));
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes are skipped, so "é" (C3 A9) counts once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace qb::dircompare
