// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/bytesource.h"
#include "platform/db/paradoxheader.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The chain of data blocks, in the order the records are read (key order in a keyed table).
namespace qb {

struct ParadoxBlock {
    std::uint64_t recordsOffset = 0; // where the block's first record starts in the .DB
    std::uint32_t recordCount = 0;   // 0 for an empty block
};

// Walks the chain from the header's first block and checks it whole before any record is
// read: each block number within the blocks the file holds, no block visited twice (a loop
// would otherwise never end), each block header and every record inside the file, each
// record count a whole number within the block's capacity, and the total equal to the
// header's record count. A table failing any of these is damaged (EDatabaseError naming
// `tableLabel`).
std::vector<ParadoxBlock> walkBlockChain(const ByteSource& db, const ParadoxHeader& header,
                                         std::string_view tableLabel);

} // namespace qb
