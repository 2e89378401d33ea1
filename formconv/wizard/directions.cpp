// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/wizard/directions.h"

namespace qb::formconv::wizard {

namespace {

// Keeps two constant rows and hands out a reference to one of them, valid for the whole run; any
// direction other than FormToText gets the TXT -> DFM row.
constexpr DirectionRow formToText{Direction::FormToText, "DFM -> TXT", "*.DFM",
                                  "Formulaires (*.DFM) |*.DFM"};
constexpr DirectionRow textToForm{Direction::TextToForm, "TXT -> DFM", "*.TXT",
                                  "Textes (*.TXT) |*.TXT"};

} // namespace

const DirectionRow& directionRow(Direction direction) {
    return direction == Direction::FormToText ? formToText : textToForm;
}

} // namespace qb::formconv::wizard
