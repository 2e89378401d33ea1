// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp/targetpath.h"

namespace qb::timestamp {

// Plain text work on paths, without a look at the disk; an entry that ends in a slash has an empty
// name part.
std::string_view namePart(std::string_view entry) {
    const std::size_t slash = entry.rfind('/');
    return slash == std::string_view::npos ? entry : entry.substr(slash + 1);
}

std::string targetPath(std::string_view directory, std::string_view entry) {
    std::string path(directory);
    // An empty directory gets the slash too: "a" becomes "/a".
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += entry;
    return path;
}

} // namespace qb::timestamp
