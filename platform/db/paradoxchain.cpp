// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxchain.h"

#include "platform/core/littleendian.h"
#include "platform/db/dberrors.h"

namespace qb {

namespace {

// Turns the linked list of data blocks into a vector of record positions and counts. Each block
// starts with a six-byte header that gives the next block's number, 0 ending the chain, and a
// signed size from which the record count follows. The table header must already have passed
// readParadoxHeader, since a zero record size would divide by zero here.
constexpr std::uint64_t blockHeaderSize = 6;

} // namespace

std::vector<ParadoxBlock> walkBlockChain(const ByteSource& db, const ParadoxHeader& header,
                                         std::string_view tableLabel) {
    std::vector<ParadoxBlock> chain;
    const std::uint64_t fileSize = db.size();
    const std::int32_t recordSize = header.recordSize;
    const std::uint32_t capacity = (header.blockSize - blockHeaderSize) / header.recordSize;
    // Block numbers start at 1, hence the extra element. The range test in the loop must stay
    // ahead of the lookup, because indexing the vector is unchecked.
    std::vector<bool> visited(std::size_t{header.blocksInFile} + 1, false);
    std::uint64_t total = 0;

    for (std::uint16_t block = header.firstBlock; block != 0;) {
        if (block > header.blocksInFile) {
            throw dbErrors::damaged(tableLabel, "chaîne de blocs hors du fichier");
        }
        if (visited[block]) {
            throw dbErrors::damaged(tableLabel, "chaîne de blocs en boucle");
        }
        visited[block] = true;

        const std::uint64_t start =
            header.headerSize + std::uint64_t{block - 1u} * header.blockSize;
        if (start + blockHeaderSize > fileSize) {
            throw dbErrors::damaged(tableLabel, "bloc hors du fichier");
        }
        unsigned char head[blockHeaderSize];
        db.read(start, head, sizeof head);
        const std::uint16_t next = le::load16(head);
        const auto addDataSize = static_cast<std::int16_t>(le::load16(head + 4));

        std::uint32_t count = 0;
        // The size is the offset of the block's last record, and minus one record marks an empty
        // block. With 100-byte records, 300 means 4 records, 0 means 1 and -100 means none.
        if (addDataSize != -recordSize) {
            if (addDataSize < 0 || addDataSize % recordSize != 0) {
                throw dbErrors::damaged(tableLabel, "nombre d'enregistrements d'un bloc incorrect");
            }
            count = static_cast<std::uint32_t>(addDataSize / recordSize) + 1;
            if (count > capacity) {
                throw dbErrors::damaged(tableLabel, "nombre d'enregistrements d'un bloc incorrect");
            }
        }
        const std::uint64_t recordsOffset = start + blockHeaderSize;
        // Only the records in use must lie inside the file, so a final block cut short after them
        // is accepted.
        if (recordsOffset + std::uint64_t{count} * header.recordSize > fileSize) {
            throw dbErrors::damaged(tableLabel, "enregistrements hors du fichier");
        }
        total += count;
        if (total > header.recordCount) {
            throw dbErrors::damaged(tableLabel, "nombre d'enregistrements incohérent");
        }
        chain.push_back({recordsOffset, count});
        block = next;
    }
    if (total != header.recordCount) {
        throw dbErrors::damaged(tableLabel, "nombre d'enregistrements incohérent");
    }
    return chain;
}

} // namespace qb
