// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxblob.h"

#include "platform/core/littleendian.h"
#include "platform/db/dberrors.h"

namespace qb {

namespace {

constexpr std::uint64_t chunkSize = 4096;
constexpr std::uint8_t singleBlobBlock = 2;
constexpr std::uint8_t suballocatedBlock = 3;
constexpr std::uint32_t singleBlobIndex = 0xFF;
constexpr std::uint32_t slotCount = 64;
constexpr std::uint64_t slotTable = 12;
constexpr std::uint64_t slotSize = 5;
constexpr std::uint64_t singleBlobData = 9;

std::string readSingle(const ByteSource& mb, std::uint64_t offset, std::uint32_t index,
                       std::uint32_t length, std::string_view table) {
    if (index != singleBlobIndex || offset + singleBlobData > mb.size()) {
        throw dbErrors::damaged(table, "mémo introuvable");
    }
    unsigned char head[singleBlobData];
    mb.read(offset, head, sizeof head);
    const std::uint64_t chunks = le::load16(head + 1);
    // Header and value share the block's chunks: a 5000-byte value takes 9 + 5000 = 5009 bytes, so
    // the block must count at least 2 chunks of 4096. Testing before the allocation keeps a
    // corrupt length from asking for more memory than the file could fill.
    if (le::load32(head + 3) != length || singleBlobData + length > chunks * chunkSize ||
        offset + singleBlobData + length > mb.size()) {
        throw dbErrors::damaged(table, "mémo de longueur incorrecte");
    }
    std::string value(length, '\0');
    mb.read(offset + singleBlobData, value.data(), length);
    return value;
}

std::string readSlot(const ByteSource& mb, std::uint64_t offset, std::uint32_t index,
                     std::uint32_t length, std::string_view table) {
    if (index >= slotCount || offset + slotTable + slotCount * slotSize > mb.size()) {
        throw dbErrors::damaged(table, "mémo introuvable");
    }
    unsigned char slot[slotSize];
    mb.read(offset + slotTable + index * slotSize, slot, sizeof slot);
    // Slot bytes 21 and 3 mean a value that starts at 336 in the block and is 33 to 48 bytes long.
    // Zero units must be ruled out before units - 1 is computed, as it would wrap.
    const std::uint64_t start = slot[0] * std::uint64_t{16};
    const std::uint64_t units = slot[1];
    // The slot gives the length in 16-byte units; the record gives it exactly.
    if (start == 0 || units == 0 || length <= 16 * (units - 1) || length > 16 * units ||
        start + length > chunkSize || offset + start + length > mb.size()) {
        throw dbErrors::damaged(table, "mémo de longueur incorrecte");
    }
    std::string value(length, '\0');
    mb.read(offset + start, value.data(), length);
    return value;
}

} // namespace

std::string readBlobValue(const ParadoxField& field, const unsigned char* fieldBytes,
                          const ByteSource* mb, std::string_view tableLabel) {
    const std::size_t leader = field.width - 10u;
    const std::uint32_t pointer = le::load32(fieldBytes + leader);
    const std::uint32_t length = le::load32(fieldBytes + leader + 4);
    if (length == 0) {
        return {};
    }
    // A short value counts as inline only with a zero pointer; otherwise it is fetched from the
    // .MB whatever its length.
    if (length <= leader && pointer == 0) {
        return {reinterpret_cast<const char*>(fieldBytes), length};
    }
    if (!mb) {
        throw dbErrors::blobFileMissing(tableLabel);
    }
    // The low byte is the index and the rest the offset, so blocks start at multiples of 256:
    // 0x00001203 is index 3 in the block at 0x1200.
    const std::uint64_t offset = pointer & 0xFFFFFF00u;
    const std::uint32_t index = pointer & 0xFFu;
    if (offset == 0 || offset + 3 > mb->size()) {
        throw dbErrors::damaged(tableLabel, "mémo introuvable");
    }
    unsigned char type = 0;
    mb->read(offset, &type, 1);
    switch (type) {
    case singleBlobBlock:
        return readSingle(*mb, offset, index, length, tableLabel);
    case suballocatedBlock:
        return readSlot(*mb, offset, index, length, tableLabel);
    default:
        throw dbErrors::damaged(tableLabel, "mémo introuvable");
    }
}

} // namespace qb
