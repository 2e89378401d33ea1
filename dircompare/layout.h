// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The comparison window's column arithmetic: the two file columns share what the grid's
// client width leaves after the source mark column and the grid lines, and the side panels
// above the grid and the count panels below it follow the columns, so that each caption
// stands over its own file column whether or not the grid shows its scroll bar.
namespace qb::dircompare {

struct SideLayout {
    int fileColumnWidth = 0; // columns 1 and 3
    int sourceWidth = 0;     // the source panels: mark column and source column with lines
    int targetLeft = 0;      // the target panels start where the source panels end
    int targetWidth = 0;
};

// `clientWidth` is the grid's client width, `markColumnWidth` the grid's default column
// width (the source mark column's width). Never negative, however narrow the window.
SideLayout sideLayout(int clientWidth, int markColumnWidth);

} // namespace qb::dircompare
