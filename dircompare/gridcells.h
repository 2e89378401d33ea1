// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cells of a string grid: each holds a text and an attached 32-bit value, as the class
// library's grid does. The comparison also keeps, beside an entry line, the stored name of
// the file it stands for, so that the file operations address the file the line shows and
// the name travels with the cell when the sides are swapped. A grid has at least one row.
namespace qb::dircompare {

struct GridCell {
    std::string text;
    std::int32_t value = 0;
    std::string name; // the file's name as stored; empty for marks and blank cells
};

class GridCells {
public:
    explicit GridCells(int colCount);

    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }

    // Rows below the new count are emptied and dropped; new rows are empty. At least 1.
    void setRowCount(int rows);

    // Every cell emptied (texts, values, names), one row left.
    void clear();

    // A new empty last row; returns its index.
    int appendRow();

    void reserveRows(int rows);

    const GridCell& cell(int col, int row) const;
    GridCell& cell(int col, int row);
    const std::string& text(int col, int row) const { return cell(col, row).text; }
    std::int32_t value(int col, int row) const { return cell(col, row).value; }
    void setText(int col, int row, std::string text) { cell(col, row).text = std::move(text); }
    void setValue(int col, int row, std::int32_t value) { cell(col, row).value = value; }

private:
    int colCount_;
    int rowCount_ = 1;
    std::vector<GridCell> cells_; // row after row
};

// The number of characters of a UTF-8 text.
std::size_t characterCount(std::string_view text);

} // namespace qb::dircompare
