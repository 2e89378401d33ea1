#pragma once

#include <string>
#include <string_view>
#include <vector>

// DOS wildcard masks as the file boxes and searches of the toolbox take them: "*" stands
// for any run of characters, "?" for one character, letters match regardless of case
// (ASCII letters only). "*.*" also matches a name without an extension, and a mask that
// ends in "." ("*.", "README.") matches only names without an extension. A list of masks is
// separated by ";" ("*.EXE;*."), blanks around each mask are ignored.
namespace qb {

bool matchesDosMask(std::string_view name, std::string_view mask);

// The masks of a ";" list, trimmed, empty ones dropped. An empty list gives {"*.*"}.
std::vector<std::string> splitMaskList(std::string_view maskList);

// True when the name matches any mask of the list.
bool matchesMaskList(std::string_view name, std::string_view maskList);

} // namespace qb
