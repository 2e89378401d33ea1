// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text of one hit in the results list, "Ligne 12 - ./src/unit1.pas", and the way back
// from such a text to the file it names.
namespace qb {

std::string hitEntry(std::int64_t lineNumber, std::string_view path);

// Everything from the second byte after the entry's first "-": the whole path, also when
// the path holds a "-" itself. Empty when the entry has no "-".
std::string pathOfEntry(std::string_view entry);

// The status line at the end of a search: "Trouvés : 2".
std::string foundStatus(std::size_t hitCount);

// The status line while the search starts, before the first file.
inline constexpr std::string_view searchingStatus = "Recherche...";

} // namespace qb
