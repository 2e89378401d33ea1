// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/bytesource.h"
#include "platform/db/paradoxchain.h"
#include "platform/db/paradoxheader.h"

#include <memory>
#include <string>
#include <vector>

// A Paradox table opened for reading, record after record in the order of its block chain.
// Everything structural (header, chain, counts, every record's place in the file) is checked
// when the table opens, so that a damaged table is refused before a single record is handed
// out, and memory stays one block whatever the number of records.
namespace qb {

class ParadoxReader {
public:
    // Opens the .DB at `path` with its .MB and .VAL companions, found in the same directory
    // whatever the case of their extension (TABLE.DB with table.mb). The path names the
    // table in error messages. A missing file, a file that is not a table, a damaged or an
    // encrypted table raise EDatabaseError.
    static std::unique_ptr<ParadoxReader> open(const std::string& path);

    // A table over sources the caller provides; `mb` and `val` may be null.
    ParadoxReader(std::unique_ptr<ByteSource> db, std::unique_ptr<ByteSource> mb,
                  std::unique_ptr<ByteSource> val, std::string tableLabel);

    const ParadoxHeader& header() const { return header_; }
    const std::string& tableLabel() const { return tableLabel_; }
    bool hasBlobFile() const { return mb_ != nullptr; }

    // Moves to the first record; false, with no current record, when the table has none.
    bool first();
    // Moves to the following record; false after the last, which stays the current record.
    bool next();
    // The current record (header().recordSize bytes), or nullptr before first() and in an
    // empty table.
    const unsigned char* record() const { return current_; }

    // The stored value of a blob field of a record (see readBlobValue).
    std::string readBlob(const ParadoxField& field, const unsigned char* record) const;

private:
    bool loadBlockFrom(std::size_t index);

    std::unique_ptr<ByteSource> db_;
    std::unique_ptr<ByteSource> mb_;
    std::string tableLabel_;
    ParadoxHeader header_;
    std::vector<ParadoxBlock> chain_;
    std::vector<unsigned char> block_;
    std::size_t blockIndex_ = 0;
    std::uint32_t recordInBlock_ = 0;
    const unsigned char* current_ = nullptr;
};

} // namespace qb
