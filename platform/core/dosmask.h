// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// DOS wildcard masks as the file boxes and searches of the toolbox take them: "*" stands
// for any run of characters, "?" for one character (a whole UTF-8 sequence), letters match
// regardless of case (ASCII letters only). A mask ending in ".*" also matches the name
// without an extension, as DOS gives a bare name a blank one: "*.*" matches every name,
// "README.*" matches "README". A mask that ends in "." ("*.", "README.") matches only
// names without an extension. A leading "." is no extension: ".profile" has none (hidden
// names are a matter of attributes). A list of masks is separated by ";" ("*.EXE;*."),
// blanks around each mask are ignored.
namespace qb {

bool matchesDosMask(std::string_view name, std::string_view mask);

// The masks of a ";" list, trimmed, empty ones dropped. An empty list gives {"*.*"}.
std::vector<std::string> splitMaskList(std::string_view maskList);

// True when the name matches any mask of the list.
bool matchesMaskList(std::string_view name, std::string_view maskList);

} // namespace qb
