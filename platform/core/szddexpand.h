// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/copychannel.h"

#include <cstdint>

// Expansion of an LZ compressed file (SZDD: the magic, the method letter "A", the last
// character of the original name, the expanded length, then LZSS data), done by libmspack
// over the copy channel.
namespace qb::lzcopy {

// Expands the channel's source into its target. The expanded length must be the one the
// header states: data that ends early or runs on is a damaged file. The bytes written, or
// lz::readError (also for a damaged file), lz::writeError, lz::outOfMemory or
// lz::unknownAlgorithm (a method other than "A").
std::int64_t expandLz(CopyChannel& channel);

} // namespace qb::lzcopy
