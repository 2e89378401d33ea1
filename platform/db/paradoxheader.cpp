// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxheader.h"

#include "platform/core/littleendian.h"
#include "platform/db/dberrors.h"

#include <cstring>

namespace qb {

namespace {

constexpr std::size_t fieldArrayBefore4 = 0x58; // versions 3.0 and 3.5
constexpr std::size_t fieldArrayFrom4 = 0x78;   // versions 4.x and later, after the extension
constexpr std::size_t tableNameArea = 79;
constexpr std::size_t tableNameArea7 = 261;
constexpr std::size_t longestFieldName = 255;
constexpr std::uint8_t firstVersion = 0x03;
constexpr std::uint8_t lastVersion = 0x0C;
constexpr std::uint8_t firstExtendedVersion = 0x05;

bool isKnownType(std::uint8_t code) {
    switch (static_cast<ParadoxType>(code)) {
    case ParadoxType::Alpha:
    case ParadoxType::Date:
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::Currency:
    case ParadoxType::Number:
    case ParadoxType::Logical:
    case ParadoxType::Memo:
    case ParadoxType::Binary:
    case ParadoxType::FmtMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
    case ParadoxType::Time:
    case ParadoxType::Timestamp:
    case ParadoxType::AutoInc:
    case ParadoxType::Bcd:
    case ParadoxType::Bytes:
        return true;
    }
    return false;
}

// The width a field takes in the record, or 0 when its size byte cannot be right for its
// type.
std::uint16_t widthOf(ParadoxType type, std::uint8_t size) {
    switch (type) {
    case ParadoxType::Alpha:
    case ParadoxType::Bytes:
        return size;
    case ParadoxType::Short:
        return size == 2 ? 2 : 0;
    case ParadoxType::Date:
    case ParadoxType::Long:
    case ParadoxType::Time:
    case ParadoxType::AutoInc:
        return size == 4 ? 4 : 0;
    case ParadoxType::Currency:
    case ParadoxType::Number:
    case ParadoxType::Timestamp:
        return size == 8 ? 8 : 0;
    case ParadoxType::Logical:
        return size == 1 ? 1 : 0;
    case ParadoxType::Bcd:
        // The size byte holds the decimals; the record always gives 17 bytes.
        return size <= 32 ? 17 : 0;
    case ParadoxType::Memo:
    case ParadoxType::Binary:
    case ParadoxType::FmtMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        return size >= 10 ? size : 0;
    }
    return 0;
}

// The version, the file type and the two sizes from the part every version has; the offset of
// the field array is then known, and the whole header can be read.
std::size_t readFixedPart(const ByteSource& db, std::string_view tableLabel,
                          ParadoxHeader& header) {
    const std::uint64_t fileSize = db.size();
    if (fileSize < fieldArrayBefore4) {
        throw dbErrors::notATable(tableLabel);
    }
    unsigned char fixed[fieldArrayBefore4];
    db.read(0, fixed, sizeof fixed);

    header.version = fixed[0x39];
    header.fileType = fixed[0x04];
    if (header.version < firstVersion || header.version > lastVersion ||
        (header.fileType != 0 && header.fileType != 2)) {
        throw dbErrors::notATable(tableLabel);
    }
    const bool extended = header.version >= firstExtendedVersion;
    const std::size_t fieldArray = extended ? fieldArrayFrom4 : fieldArrayBefore4;
    if (fileSize < fieldArray) {
        throw dbErrors::notATable(tableLabel);
    }

    header.recordSize = le::load16(fixed + 0x00);
    header.headerSize = le::load16(fixed + 0x02);
    if (header.headerSize < fieldArray || header.headerSize > fileSize) {
        throw dbErrors::damaged(tableLabel, "taille d'en-tête incorrecte");
    }
    return fieldArray;
}

// The block bookkeeping, the key and the code page, from the whole header `h`. The blocks
// are scrambled in an encrypted table; reading them without the password would both give
// garbage and bypass the table's protection, so nothing past the header is looked at.
void readBookkeeping(const unsigned char* h, std::string_view tableLabel, ParadoxHeader& header) {
    const bool extended = header.version >= firstExtendedVersion;
    const std::uint32_t encryption = extended ? le::load32(h + 0x5C) : le::load32(h + 0x25);
    if (encryption != 0) {
        throw dbErrors::encrypted(tableLabel);
    }

    const unsigned blockCode = h[0x05];
    if (blockCode < 1 || blockCode > 32) {
        throw dbErrors::damaged(tableLabel, "taille de bloc incorrecte");
    }
    header.blockSize = blockCode * 1024u;
    header.recordCount = le::load32(h + 0x06);
    header.blocksInUse = le::load16(h + 0x0A);
    header.blocksInFile = le::load16(h + 0x0C);
    header.firstBlock = le::load16(h + 0x0E);
    header.keyFieldCount = le::load16(h + 0x23);
    header.codePage = extended ? le::load16(h + 0x6A) : 0;
}

// The fields' types and widths from the field array at `fieldArray`, each laid out after the
// one before it: together they make the record.
void readFieldArray(const unsigned char* h, std::size_t fieldArray, std::string_view tableLabel,
                    ParadoxHeader& header) {
    const std::size_t fieldCount = le::load16(h + 0x21);
    if (fieldCount == 0 || fieldArray + 2 * fieldCount > header.headerSize ||
        header.keyFieldCount > fieldCount) {
        throw dbErrors::damaged(tableLabel, "nombre de champs incorrect");
    }

    header.fields.resize(fieldCount);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const std::uint8_t code = h[fieldArray + 2 * i];
        const std::uint8_t size = h[fieldArray + 2 * i + 1];
        if (!isKnownType(code)) {
            throw dbErrors::damaged(tableLabel, "type de champ inconnu");
        }
        ParadoxField& field = header.fields[i];
        field.type = static_cast<ParadoxType>(code);
        field.sizeByte = size;
        field.width = widthOf(field.type, size);
        if (field.width == 0) {
            throw dbErrors::damaged(tableLabel, "taille de champ incorrecte");
        }
        field.offset = static_cast<std::uint16_t>(offset);
        offset += field.width;
        if (offset > header.recordSize) {
            break; // reported below
        }
    }
    if (offset != header.recordSize || header.recordSize == 0 ||
        header.recordSize > header.blockSize - 6) {
        throw dbErrors::damaged(tableLabel, "taille d'enregistrement incorrecte");
    }
}

// The blocks the header counts must fit in the file, and the records it counts in them.
void checkBlockCounts(std::uint64_t fileSize, std::string_view tableLabel,
                      const ParadoxHeader& header) {
    const std::uint64_t blockRoom = fileSize - header.headerSize;
    const std::uint64_t blocksThatFit = (blockRoom + header.blockSize - 1) / header.blockSize;
    const std::uint64_t capacity = (header.blockSize - 6) / header.recordSize;
    if (header.blocksInFile > blocksThatFit ||
        header.recordCount > std::uint64_t{header.blocksInFile} * capacity) {
        throw dbErrors::damaged(tableLabel, "nombre de blocs ou d'enregistrements incorrect");
    }
}

// The fields' names, each ended by a NUL, after the field array, the saved memory pointers and
// the table name area; every one within the header.
void readFieldNames(const std::string& bytes, std::size_t fieldArray, std::string_view tableLabel,
                    ParadoxHeader& header) {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t fieldCount = header.fields.size();
    std::size_t pos = fieldArray + 2 * fieldCount + 4 + 4 * fieldCount;
    pos += header.version == lastVersion ? tableNameArea7 : tableNameArea;
    for (ParadoxField& field : header.fields) {
        if (pos >= header.headerSize) {
            throw dbErrors::damaged(tableLabel, "noms de champs hors de l'en-tête");
        }
        const std::size_t room =
            std::min<std::size_t>(header.headerSize - pos, longestFieldName + 1);
        const void* nul = std::memchr(h + pos, 0, room);
        if (!nul) {
            throw dbErrors::damaged(tableLabel, "noms de champs hors de l'en-tête");
        }
        const auto length =
            static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - (h + pos));
        field.name.assign(bytes, pos, length);
        pos += length + 1;
    }
}

} // namespace

bool isParadoxBlob(ParadoxType type) {
    switch (type) {
    case ParadoxType::Memo:
    case ParadoxType::Binary:
    case ParadoxType::FmtMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        return true;
    default:
        return false;
    }
}

ParadoxHeader readParadoxHeader(const ByteSource& db, std::string_view tableLabel) {
    ParadoxHeader header;
    const std::size_t fieldArray = readFixedPart(db, tableLabel, header);
    std::string bytes(header.headerSize, '\0');
    db.read(0, bytes.data(), bytes.size());
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    readBookkeeping(h, tableLabel, header);
    readFieldArray(h, fieldArray, tableLabel, header);
    checkBlockCounts(db.size(), tableLabel, header);
    readFieldNames(bytes, fieldArray, tableLabel, header);
    return header;
}

} // namespace qb
