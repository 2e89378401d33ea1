// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/hitentry.h"

#include <algorithm>

namespace qb {

std::string hitEntry(std::int64_t lineNumber, std::string_view path) {
    std::string entry = "Ligne " + std::to_string(lineNumber) + " - ";
    entry += path;
    return entry;
}

std::string pathOfEntry(std::string_view entry) {
    const auto dash = entry.find('-');
    if (dash == std::string_view::npos) {
        return {};
    }
    // The blank after the dash belongs to the entry's layout, not to the path.
    return std::string(entry.substr(std::min(dash + 2, entry.size())));
}

std::string foundStatus(std::size_t hitCount) {
    return "Trouvés : " + std::to_string(hitCount);
}

} // namespace qb
