// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace qb {

// Reads everything from an open descriptor to its end, in large blocks, also from files
// whose size is not known beforehand (the kernel's lists). Returns nullopt when there is
// more than `maxBytes` (the reader's own bound on outside input); a read error raises
// EInOutError.
std::optional<std::string>
readAllBytes(int fd, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

} // namespace qb
