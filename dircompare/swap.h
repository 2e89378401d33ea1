// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/entries.h"
#include "dircompare/gridcells.h"

// Exchanging the source and the target side without reading the disk again: the two entry
// lists and, row for row, the grid's file columns (lines, stamps and stored names) and mark
// columns. The rows, their order and the current cell stay; a second swap restores
// everything. The side captions and counts are the window's to exchange.
namespace qb::dircompare {

void swapSides(EntryList& source, EntryList& target, GridCells& grid);

} // namespace qb::dircompare
