// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/wizard/resulttexts.h"

namespace qb::formconv::wizard {

// Builds the result lines that carry a value, a count or a path; the wording is the same for 0, 1
// or more.
std::string convertedCountText(int count) {
    return std::to_string(count) + " fichier(s) convertis correctement";
}

std::string notFoundText(std::string_view path) {
    std::string text(resultNotFoundPrefix);
    text += path;
    return text;
}

} // namespace qb::formconv::wizard
