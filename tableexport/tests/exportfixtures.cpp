// SPDX-License-Identifier: GPL-3.0-or-later
#include "exportfixtures.h"

namespace qb::testing {

std::string crlfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace qb::testing
