// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cells of a string grid: each holds a text and an attached 32-bit value, as the class
// library's grid does. A grid has at least one row. What a grid shows comes from a cell
// source: its own cells, or a model that makes each text when it is drawn.
namespace qb::dircompare {

struct GridCell {
    std::string text;
    std::int32_t value = 0;
    std::string name; // the file's name as stored, where the cell stands for a file
};

class CellSource {
public:
    virtual ~CellSource() = default;
    virtual int colCount() const = 0;
    virtual int rowCount() const = 0; // at least 1
    virtual std::string cellText(int col, int row) const = 0;
    virtual std::int32_t cellValue(int col, int row) const = 0;
};

class GridCells final : public CellSource {
public:
    explicit GridCells(int colCount);

    int colCount() const override { return colCount_; }
    int rowCount() const override { return rowCount_; }
    std::string cellText(int col, int row) const override { return text(col, row); }
    std::int32_t cellValue(int col, int row) const override { return value(col, row); }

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
