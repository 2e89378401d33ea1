// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace qb::resources {

// UTF-16LE code units (two bytes each) as UTF-8; an unpaired surrogate becomes U+FFFD, so a
// name from a hostile file is always valid text.
std::string utf8FromUtf16le(std::string_view units);

} // namespace qb::resources
