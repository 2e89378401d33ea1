// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"

// Exchanging the source and the target side without reading the disk again: the two entry
// lists, the two specifications and, row for row, the two files and the two marks. The
// rows, their order and the current cell stay; a second swap restores everything. The
// window exchanges the captions and counts it shows.
namespace qb::dircompare {

void swapSides(Comparison& grid);

} // namespace qb::dircompare
