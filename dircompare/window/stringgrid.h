// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/gridcells.h"

#include <QColor>
#include <QPoint>
#include <QTableView>

#include <cstdint>
#include <functional>

class QHelpEvent;
class QPainter;

// The class library's string grid as the comparison uses it: a model of cells (text and a
// 32-bit value) shown by a table view, with no fixed rows or columns, a single current cell,
// no editing, and a draw-cell hook that paints over the ordinary drawing of each cell. Only
// the visible cells are ever drawn, so a grid of 100,000 rows scrolls as lightly as one of
// ten. Column widths and the row height are counted without the one-pixel grid line, as the
// class library counts them.
namespace qb::dircompare {

class GridModel;

struct DrawCellState {
    bool selected = false; // the current cell
    bool focused = false;  // the current cell while the grid has the keyboard focus
    QColor background;     // what the ordinary drawing filled the cell with
    QColor foreground;     // and wrote its text in
};

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(int colCount, QWidget* parent = nullptr);
    ~TStringGrid() override;

    // The grid's own cells, which it shows unless it was given another source.
    const GridCells& cells() const { return cells_; }
    int colCount() const { return source_->colCount(); }
    int rowCount() const { return source_->rowCount(); }
    void setRowCount(int rows);

    // Shows `source` in place of the grid's own cells; the source must outlive the grid.
    // Its number of columns is fixed from then on.
    void setCellSource(const CellSource& source);

    // Cells[col][row] and Objects[col][row], as the source gives them.
    QString cellText(int col, int row) const;
    std::int32_t cellValue(int col, int row) const { return source_->cellValue(col, row); }
    // These change the grid's own cells.
    void setCellText(int col, int row, const QString& text);
    void setCellValue(int col, int row, std::int32_t value);

    // Changes any number of the grid's own cells at once and redraws once. When the row
    // count changes the current cell keeps its place as far as the new rows allow.
    void changeCells(const std::function<void(GridCells&)>& edit);
    // The same around a change of the source the grid was given.
    void changeSource(const std::function<void()>& edit);

    int defaultColWidth() const { return defaultColWidth_; }
    void setDefaultColWidth(int width);
    int defaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(int height);
    int colWidth(int col) const;
    void setColWidth(int col, int width); // 0 hides the column from sight, not from the cursor
    // The width inside the grid, which shrinks while the vertical scroll bar is shown.
    int clientWidth() const;

    // The current cell.
    int col() const;
    int row() const;
    void setCol(int col);
    void setRow(int row);
    void setCurrentCell(int col, int row);

    // Drawn over every cell after its ordinary drawing, with the painter clipped to the cell
    // and set to the grid's font.
    using DrawCellHook = std::function<void(QPainter& painter, int col, int row, const QRect& rect,
                                            const DrawCellState& state)>;
    void setOnDrawCell(DrawCellHook hook) { onDrawCell_ = std::move(hook); }

    // The text a cell shows in its room (the cell's width less the text's inset), when that
    // differs from what the cell holds; the hook is asked at every drawing of the cell.
    using ShownTextHook = std::function<QString(int col, int row, int room)>;
    void setShownText(ShownTextHook hook) { shownText_ = std::move(hook); }
    QString shownText(int col, int row) const;
    // The inset of a cell's text from the cell's top-left corner.
    static QPoint textInset() { return {2, 2}; }

    // Paints one cell the way the view does (ordinary drawing, then the hook).
    void paintCell(QPainter& painter, const QRect& rect, int col, int row);

Q_SIGNALS:
    // A key went down; the grid's own handling of it (the arrows, Home, End, the page keys)
    // follows once the handlers have run, so a handler can move the current cell first.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void dblClick();
    // The client width changed (a resize, or the scroll bar came or went).
    void clientWidthChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool moveByKey(int key, Qt::KeyboardModifiers modifiers);
    void showCutText(QHelpEvent* event);
    int visibleRowCount() const;

    GridCells cells_;
    const CellSource* source_ = &cells_;
    GridModel* model_; // a child of the grid
    DrawCellHook onDrawCell_;
    ShownTextHook shownText_;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int lastClientWidth_ = -1;
};

} // namespace qb::dircompare
