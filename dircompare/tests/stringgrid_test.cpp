// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/window/stringgrid.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace qb::dircompare {
namespace {

// Drives a real, shown TStringGrid of four columns through key clicks, cell changes and painting,
// and checks where the current cell ends up and what gets drawn. SetUp fixes the cell size at 40
// by 18 and the window at 300 by 200, and the tests work out their expected numbers from these,
// counting one more pixel for the grid line. Cells are changed in bulk through changeCells, after
// which the grid, its model and its current cell must agree.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setDefaultColWidth(40);
        grid.setDefaultRowHeight(18);
        grid.resize(300, 200);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    TStringGrid grid{4};
};

TEST_F(StringGridTest, OwnKeysMoveOneCellAndStopAtTheEdges) {
    grid.setRowCount(30);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int col, row;
    };
    // The steps form one sequence, each starting from the cell where the one before it stopped.
    // Page Down from row 0 moves by the whole rows that fit: 200 / 19 = 10, where 19 is the row
    // height of 18 plus its line.
    const Step steps[] = {
        {Qt::Key_Up, {}, 0, 0},
        {Qt::Key_Left, {}, 0, 0},
        {Qt::Key_Down, {}, 0, 1},
        {Qt::Key_Right, {}, 1, 1},
        {Qt::Key_End, {}, 3, 1},
        {Qt::Key_Right, {}, 3, 1},
        {Qt::Key_Home, {}, 0, 1},
        {Qt::Key_End, Qt::ControlModifier, 3, 29},
        {Qt::Key_Down, {}, 3, 29},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_PageDown, {}, 0, 200 / 19},
        {Qt::Key_PageUp, {}, 0, 0},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&grid, s.key, s.modifiers);
        EXPECT_EQ(grid.col(), s.col) << s.key;
        EXPECT_EQ(grid.row(), s.row) << s.key;
    }
}

TEST_F(StringGridTest, HandlersSeeTheKeyBeforeTheGridMoves) {
    grid.setRowCount(3);
    grid.setCurrentCell(1, 1);
    std::vector<std::pair<int, int>> seen;
    QObject::connect(&grid, &TStringGrid::keyDown, &grid, [&](int key, Qt::KeyboardModifiers) {
        seen.emplace_back(key, grid.col());
        if (key == Qt::Key_Right) {
            // The handler still sees column 1 and moves to 2; the grid then applies the key to the
            // new position and ends at 3. Had the grid moved first, the handler would have seen 2.
            grid.setCol(2); // the grid's own move then goes on from here
        }
    });
    QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, 1);
    EXPECT_EQ(grid.col(), 3);
}

TEST_F(StringGridTest, WidthsAreCountedWithoutTheGridLine) {
    EXPECT_EQ(grid.colWidth(1), 40);
    EXPECT_EQ(grid.columnWidth(1), 41);
    // A width of zero hides the column completely: its grid line goes too, so both widths are 0
    // rather than 0 and 1.
    grid.setColWidth(2, 0);
    EXPECT_EQ(grid.colWidth(2), 0);
    EXPECT_EQ(grid.columnWidth(2), 0);
    grid.setCurrentCell(2, 0);
    EXPECT_EQ(grid.col(), 2) << "a column out of sight can still be the current one";
    EXPECT_EQ(grid.clientWidth(), grid.viewport()->width());
}

TEST_F(StringGridTest, ChangingTheCellsKeepsTheCurrentCellWithinTheRows) {
    grid.setRowCount(10);
    grid.setCurrentCell(3, 8);
    grid.changeCells([](GridCells& cells) {
        // Four rows leave 3 as the last index, so the current row 8 is pulled back to 3 while the
        // column stays.
        cells.setRowCount(4);
        cells.setText(1, 0, "x");
    });
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("x"));
    EXPECT_EQ(grid.model()->rowCount(), 4);
    // The model takes row before column, the reverse of cellText(1, 0); both address the same
    // cell.
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1)).toString(), QStringLiteral("x"));
}

TEST_F(StringGridTest, OnlyTheVisibleCellsOfAHugeGridAreDrawn) {
    grid.changeCells([](GridCells& cells) {
        cells.setRowCount(100000);
        for (int r = 0; r < cells.rowCount(); ++r) {
            cells.setText(1, r, "line " + std::to_string(r));
        }
    });
    int drawn = 0;
    int lastRow = -1;
    grid.setOnDrawCell([&](QPainter&, int, int row, const QRect&, const DrawCellState&) {
        ++drawn;
        lastRow = std::max(lastRow, row);
    });
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // Rendering into an image paints at once, without waiting for the window system to ask for it.
    QImage page(grid.viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&page);
    grid.viewport()->render(&painter);
    // The 2 allows for rows cut off at the top and bottom edges. A viewport 200 high gives 200 /
    // 19 + 2 = 12 rows, at most 48 cells out of 400,000.
    const int visibleRows = grid.viewport()->height() / 19 + 2;
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, visibleRows * 4);
    EXPECT_EQ(lastRow, 99999);
}

} // namespace
} // namespace qb::dircompare
