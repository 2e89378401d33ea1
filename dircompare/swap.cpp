// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/swap.h"

#include "dircompare/comparisongrid.h"

#include <utility>

namespace qb::dircompare {

void swapSides(EntryList& source, EntryList& target, GridCells& grid) {
    std::swap(source, target);
    for (int row = 0; row < grid.rowCount(); ++row) {
        // The source marks go to the hidden target mark column, so that they stay with
        // their files and come back with a second swap.
        std::swap(grid.cell(sourceMarkColumn, row), grid.cell(targetMarkColumn, row));
        std::swap(grid.cell(sourceColumn, row), grid.cell(targetColumn, row));
    }
}

} // namespace qb::dircompare
