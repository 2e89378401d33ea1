// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Entries of the target list are bare file names of the directory shown.
namespace qb::timestamp {

// What an entry keeps when it moves between the lists: the text after its last "/".
std::string_view namePart(std::string_view entry);

// The file an entry stands for: the directory, one "/", the entry.
std::string targetPath(std::string_view directory, std::string_view entry);

} // namespace qb::timestamp
