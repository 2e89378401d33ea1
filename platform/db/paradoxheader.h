// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/bytesource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The header of a Paradox table (.DB), versions 3.0 to 7: the record layout, the block
// bookkeeping, the code page and the fields. Every count and offset in it has been checked
// against the file before a caller sees it.
namespace qb {

// The type codes stored in the field array.
enum class ParadoxType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Binary = 0x0D,
    FmtMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// True for the types whose value may live in the .MB file (a leader and a 10-byte pointer
// in the record).
bool isParadoxBlob(ParadoxType type);

struct ParadoxField {
    std::string name; // as stored, in the table's code page
    ParadoxType type = ParadoxType::Alpha;
    std::uint8_t sizeByte = 0; // the size byte of the field array
    std::uint16_t width = 0;   // bytes in the record
    std::uint16_t offset = 0;  // from the start of the record
    bool required = false;     // from the .VAL file
};

struct ParadoxHeader {
    std::uint8_t version = 0;  // 0x03 (3.0) to 0x0C (7.x)
    std::uint8_t fileType = 0; // 0 keyed, 2 unkeyed
    std::uint16_t recordSize = 0;
    std::uint16_t headerSize = 0;
    std::uint32_t blockSize = 0; // bytes
    std::uint32_t recordCount = 0;
    std::uint16_t blocksInUse = 0;
    std::uint16_t blocksInFile = 0;
    std::uint16_t firstBlock = 0; // 0: no block
    std::uint16_t keyFieldCount = 0;
    std::uint16_t codePage = 0; // 0: none recorded (before 4.x, or left empty)
    std::vector<ParadoxField> fields;
};

// Reads and checks the header. A file too short for a header, with a version byte or file
// type that no table has, is not a table; an encrypted table is refused before any block
// is read; any count or offset that does not fit (field array, names, widths against the
// record size, block size, block count against the file size) means a damaged table.
// Errors are EDatabaseError naming `tableLabel`.
ParadoxHeader readParadoxHeader(const ByteSource& db, std::string_view tableLabel);

} // namespace qb
