// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/formfiles.h"

#include <string_view>

// What the wizard shows and looks for in each direction: the convert button's caption, the
// file list's mask and the filter box's one entry. Choosing a direction applies its row.
namespace qb::formconv::wizard {

struct DirectionRow {
    Direction direction;
    std::string_view convertCaption; // "DFM -> TXT"
    std::string_view fileMask;       // "*.DFM", also the mask of a whole-directory run
    std::string_view filter;         // "Formulaires (*.DFM) |*.DFM", description|mask
};

const DirectionRow& directionRow(Direction direction);

} // namespace qb::formconv::wizard
