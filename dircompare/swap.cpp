// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/swap.h"

namespace qb::dircompare {

void swapSides(Comparison& grid) {
    grid.swapSides();
}

} // namespace qb::dircompare
