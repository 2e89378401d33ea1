// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/stringgrid.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace qb::dircompare {

namespace {

// The class library counts a column's width without the line that follows it; the view
// counts the line in.
constexpr int gridLineWidth = 1;

} // namespace

// The cells as the view sees them. The texts are UTF-8 bytes; the view gets them as text.
class GridModel final : public QAbstractTableModel {
public:
    GridModel(const CellSource& cells, QObject* parent)
        : QAbstractTableModel(parent), cells_(&cells) {}

    // The source is held by pointer, not copied, so it must live as long as the model shows it. A
    // new source may have another number of rows, which is why the switch sits inside a full
    // reset.
    void setSource(const CellSource& cells) {
        beginResetModel();
        cells_ = &cells;
        endResetModel();
    }

    // A valid parent means the view asks for the children of a cell, and a flat table has none.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : cells_->rowCount();
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : cells_->colCount();
    }
    // Only the display role has an answer. The painted text does not come from here: paintCell
    // takes it from shownText.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        return QString::fromStdString(cells_->cellText(index.column(), index.row()));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The cells have already changed when this runs, so nothing stands between the two calls. The
    // view forgets its current cell in a reset; the caller has to set it again.
    void resetAll() {
        beginResetModel();
        endResetModel();
    }
    // Valid only while the number of rows is the one the view knows. With 3 rows and 2 columns the
    // range runs from (0, 0) to row 2, column 1.
    void changedAll() {
        Q_EMIT dataChanged(index(0, 0), index(cells_->rowCount() - 1, cells_->colCount() - 1),
                           {Qt::DisplayRole});
    }
    // The grid names a cell column first, Qt's index() row first, hence the exchange.
    void changedCell(int col, int row) {
        const QModelIndex cell = index(row, col);
        Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
    }

private:
    const CellSource* cells_;
};

namespace {

// Hands the painting of each cell to the grid, which draws it as the class library does and
// then runs the draw-cell hook.
class GridDelegate final : public QAbstractItemDelegate {
public:
    // The grid is also the delegate's parent and so deletes it; setItemDelegate takes no
    // ownership.
    explicit GridDelegate(TStringGrid* grid) : QAbstractItemDelegate(grid), grid_(grid) {}

    // The selection and focus flags in the option are left aside, as paintCell works out both from
    // the grid's current cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        grid_->paintCell(*painter, option.rect, index.column(), index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {grid_->colWidth(index.column()), grid_->defaultRowHeight()};
    }

private:
    TStringGrid* grid_;
};

} // namespace

// The model belongs to the grid as its child and starts on the grid's own cells; setCellSource can
// point it elsewhere later.
TStringGrid::TStringGrid(int colCount, QWidget* parent)
    : QTableView(parent), cells_(colCount), model_(new GridModel(cells_, this)) {
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A column may shrink to nothing, which is how setColWidth hides it, while a row keeps at
    // least one pixel.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setDefaultColWidth(defaultColWidth_);
    setDefaultRowHeight(defaultRowHeight_);
    setCurrentCell(0, 0);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::setRowCount(int rows) {
    changeCells([rows](GridCells& cells) { cells.setRowCount(rows); });
}

// The source stays the caller's and must outlive its use here. Both the grid's pointer and the
// model's move to it, since cellText reads the one and the view the other. The reset leaves no
// current cell, so one is set again at the end.
void TStringGrid::setCellSource(const CellSource& source) {
    source_ = &source;
    model_->setSource(source);
    updateGeometries();
    setCurrentCell(col(), row());
}

QString TStringGrid::cellText(int col, int row) const {
    return QString::fromStdString(source_->cellText(col, row));
}

// Writes to the grid's own cells, whereas cellText reads the current source: the new text shows
// only while these cells are that source.
void TStringGrid::setCellText(int col, int row, const QString& text) {
    cells_.setText(col, row, text.toStdString());
    model_->changedCell(col, row);
}

void TStringGrid::setCellValue(int col, int row, std::int32_t value) {
    cells_.setValue(col, row, value);
    model_->changedCell(col, row);
}

void TStringGrid::changeCells(const std::function<void(GridCells&)>& edit) {
    changeSource([&] { edit(cells_); });
}

// Runs the edit once, then picks the cheapest way to tell the view. With the same number of rows a
// repaint is enough, and the current cell and scroll position stay. Otherwise the model is reset
// and the current cell put back, moved up if its row is gone: from row 9, with 5 rows left, it
// lands on row 4. Only rows are compared, so an edit must keep the number of columns.
void TStringGrid::changeSource(const std::function<void()>& edit) {
    const int rowsBefore = rowCount();
    // After a reset this index no longer stands for a cell; only its row and column numbers are
    // read from it.
    const QModelIndex current = currentIndex();
    try {
        edit();
    } catch (...) {
        // The edit may have stopped half-way; the view must still see what the cells hold.
        model_->resetAll();
        throw;
    }
    if (rowCount() == rowsBefore) {
        model_->changedAll();
        return;
    }
    model_->resetAll();
    // Settle the scroll bar now, so that the client width is already the new one for
    // whoever lays out the columns next.
    updateGeometries();
    if (current.isValid()) {
        setCurrentCell(std::min(current.column(), colCount() - 1),
                       std::min(current.row(), rowCount() - 1));
    }
}

// Also overrides the widths that single columns were given before.
void TStringGrid::setDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_ + gridLineWidth);
    for (int c = 0; c < colCount(); ++c) {
        setColWidth(c, defaultColWidth_);
    }
}

void TStringGrid::setDefaultRowHeight(int height) {
    // At least 1, so that visibleRowCount has a divisor of 2 or more.
    defaultRowHeight_ = std::max(1, height);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_ + gridLineWidth);
}

// Undoes setColWidth: a width of 80 is stored as a section of 81 and read back as 80. A hidden
// column has no grid line either, so its 0 must not become -1.
int TStringGrid::colWidth(int col) const {
    const int section = columnWidth(col);
    return section == 0 ? 0 : section - gridLineWidth;
}

void TStringGrid::setColWidth(int col, int width) {
    setColumnWidth(col, width <= 0 ? 0 : width + gridLineWidth);
}

// The viewport leaves out the vertical scroll bar, so this is the width the columns really have.
int TStringGrid::clientWidth() const {
    return viewport()->width();
}

int TStringGrid::col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

int TStringGrid::row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TStringGrid::setCol(int col) {
    setCurrentCell(col, row());
}

void TStringGrid::setRow(int row) {
    setCurrentCell(col(), row);
}

// Out-of-range positions go to the nearest edge: with 10 rows, row -1 becomes 0 and row 12 becomes
// 9. Callers such as moveByKey rely on this and do no checks. There must be at least one row and
// one column, or the bounds of the clamp cross.
void TStringGrid::setCurrentCell(int col, int row) {
    const QModelIndex cell =
        model_->index(std::clamp(row, 0, rowCount() - 1), std::clamp(col, 0, colCount() - 1));
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    if (columnWidth(cell.column()) > 0) {
        scrollTo(cell);
    } else {
        // A hidden column has no place to scroll to; its row still has to come into sight.
        scrollTo(model_->index(cell.row(), 0));
    }
}

QString TStringGrid::shownText(int col, int row) const {
    if (!shownText_) {
        return cellText(col, row);
    }
    // The hook gets the width left of the column after the left inset, never below 0, so that it
    // can fit the text to it.
    return shownText_(col, row, std::max(0, colWidth(col) - textInset().x()));
}

void TStringGrid::paintCell(QPainter& painter, const QRect& rect, int col, int row) {
    DrawCellState state;
    const QModelIndex current = currentIndex();
    state.selected = current.isValid() && current.row() == row && current.column() == col;
    state.focused = state.selected && hasFocus();
    // As the class library draws it: the current cell shows in the selection colours while
    // the focus is elsewhere, and with a focus frame while the grid has the focus.
    if (state.selected && !state.focused) {
        state.background = palette().color(QPalette::Highlight);
        state.foreground = palette().color(QPalette::HighlightedText);
    } else {
        state.background = palette().color(QPalette::Base);
        state.foreground = palette().color(QPalette::Text);
    }

    // The order matters: background, text, hook, focus frame. The hook can thus paint over the
    // text, and the frame stays on top of whatever it draws. The inner save and restore keep the
    // hook's pen, font or clip from reaching the frame.
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, state.background);
    painter.setFont(font());
    painter.setPen(state.foreground);
    painter.drawText(rect.adjusted(textInset().x(), textInset().y(), 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shownText(col, row));
    if (onDrawCell_) {
        painter.save();
        onDrawCell_(painter, col, row, rect, state);
        painter.restore();
    }
    if (state.focused) {
        QPen dotted(state.foreground, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen paints one pixel beyond the rectangle's width and height, so it is made
        // smaller by one to keep the right and bottom edges inside the clip.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Sent before the move, so a listener still finds in col() and row() the cell where the key
    // was pressed.
    Q_EMIT keyDown(key, modifiers);
    if (moveByKey(key, modifiers) || key == Qt::Key_Space) {
        event->accept();
        return;
    }
    // An ignored key goes on to the parent widget, which can then act on it.
    event->ignore();
}

// Returns true for each key it knows, even at an edge where the cell stays put: Up on row 0 asks
// for row -1, which setCurrentCell turns back into 0. Control matters only to Home and End, which
// then change the row as well.
bool TStringGrid::moveByKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    int c = col();
    int r = row();
    switch (key) {
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_PageUp:
        r -= visibleRowCount();
        break;
    case Qt::Key_PageDown:
        r += visibleRowCount();
        break;
    case Qt::Key_Home:
        c = 0;
        if (ctrl) {
            r = 0;
        }
        break;
    case Qt::Key_End:
        c = colCount() - 1;
        if (ctrl) {
            r = rowCount() - 1;
        }
        break;
    default:
        return false;
    }
    setCurrentCell(c, r);
    return true;
}

void TStringGrid::showCutText(QHelpEvent* event) {
    // A long name makes a line wider than its column: the whole line shows on hovering.
    const QModelIndex cell = indexAt(event->pos());
    if (cell.isValid()) {
        const QString text = cellText(cell.column(), cell.row());
        // Measures the whole text, not what shownText made of it, so a shortened name gets its tip
        // too. In a column of 80, a text of 79 gives 81 and shows the tip; one of 78 does not.
        if (fontMetrics().horizontalAdvance(text) + 2 > colWidth(cell.column())) {
            QToolTip::showText(event->globalPos(), text, viewport(), visualRect(cell));
            return;
        }
    }
    QToolTip::hideText();
}

// Counts whole rows, grid line included: a height of 200 with rows of 18 gives 200 / 19 = 10. The
// minimum of 1 keeps the page keys moving in a very low grid.
int TStringGrid::visibleRowCount() const {
    return std::max(1, viewport()->height() / (defaultRowHeight_ + gridLineWidth));
}

// The signal carries no position and follows the base class's handling; listeners ask the grid for
// its current cell.
void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}

bool TStringGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        showCutText(static_cast<QHelpEvent*>(event));
        return true;
    }
    // The base class handles the resize first. Only a change of width is announced, as when the
    // scroll bar comes or goes; a change of height alone is not.
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize && viewport()->width() != lastClientWidth_) {
        // Stored before the signal, so that a listener whose layout causes another resize to the
        // same width does not set it off again.
        lastClientWidth_ = viewport()->width();
        Q_EMIT clientWidthChanged();
    }
    return handled;
}

} // namespace qb::dircompare
