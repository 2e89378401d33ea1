// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/layout.h"

#include <algorithm>

namespace qb::dircompare {

SideLayout sideLayout(int clientWidth, int markColumnWidth) {
    SideLayout layout;
    // Three grid lines: after the mark column and after each file column.
    layout.fileColumnWidth = std::max(0, (clientWidth - markColumnWidth - 3) / 2);
    layout.sourceWidth = layout.fileColumnWidth + markColumnWidth + 2;
    layout.targetLeft = layout.sourceWidth;
    layout.targetWidth = std::max(0, clientWidth - layout.sourceWidth);
    return layout;
}

} // namespace qb::dircompare
