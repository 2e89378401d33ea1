// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/valuewriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace qb::formconv {

namespace {

// What each byte of a quoted piece stands for in a wide string: Windows-1252, its five
// unassigned bytes taken as the control characters of the same value.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::uint16_t windows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

void putUnit(char* to, std::uint16_t unit) {
    to[0] = static_cast<char>(unit & 0xFF);
    to[1] = static_cast<char>(unit >> 8);
}

// The low four bytes of `four`, each widened to a little-endian 16-bit unit.
std::uint64_t spreadToUnits(std::uint64_t four) {
    std::uint64_t units = four & 0xFFFFFFFFULL;
    units = (units | (units << 16)) & 0x0000FFFF0000FFFFULL;
    return (units | (units << 8)) & 0x00FF00FF00FF00FFULL;
}

// A group of eight bytes to their Windows-1252 units, in the sixteen bytes at `to`.
void widenEight(const char* from, char* to) {
    std::uint64_t eight;
    std::memcpy(&eight, from, sizeof eight);
    // A byte from 0x80 to 0x9F has its top three bits at 100: only those give a zero byte
    // here, found by the usual zero-byte test.
    const std::uint64_t top3 = (eight & 0xE0E0E0E0E0E0E0E0ULL) ^ 0x8080808080808080ULL;
    if (((top3 - 0x0101010101010101ULL) & ~top3 & 0x8080808080808080ULL) != 0) {
        for (std::size_t j = 0; j < 8; ++j) {
            putUnit(to + 2 * j, windows1252(static_cast<unsigned char>(from[j])));
        }
        return;
    }
    const std::array<std::uint64_t, 2> units16 = {spreadToUnits(eight), spreadToUnits(eight >> 32)};
    std::memcpy(to, units16.data(), 16);
}

// `count` bytes to their Windows-1252 units, eight at a time; the last few go as the group
// that ends with them, which widens some bytes a second time to the same units.
void widen(const char* from, std::size_t count, char* to) {
    if (std::endian::native == std::endian::little && count >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            widenEight(from + i, to + 2 * i);
        }
        if (i < count) {
            widenEight(from + count - 8, to + 2 * (count - 8));
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        putUnit(to + 2 * i, windows1252(static_cast<unsigned char>(from[i])));
    }
}

} // namespace

// Each byte is widened to its unit first, then the "#n" that stand for themselves are put over
// theirs: a wide string's plain runs are mostly shorter than a group of eight, and a check for
// the next "#n" at each byte cost more than writing the string twice there.
char* storeWideString(char* at, std::string_view bytes,
                      const std::vector<TextScanner::WideUnit>& units) {
    char* const text = storeTagged(at, ValueTag::WideString, bytes.size(), 4);
    widen(bytes.data(), bytes.size(), text);
    for (const TextScanner::WideUnit& special : units) {
        putUnit(text + 2 * special.offset, special.unit);
    }
    return text + 2 * bytes.size();
}

void putWideString(BufferedWriter& out, std::string_view bytes,
                   const std::vector<TextScanner::WideUnit>& units) {
    putTagged(out, ValueTag::WideString, bytes.size(), 4);
    auto special = units.begin();
    constexpr std::size_t kUnitsAtOnce = kStreamBufferSize / 2;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t count = std::min(kUnitsAtOnce, bytes.size() - at);
        char* const room = out.room(2 * count);
        widen(bytes.data() + at, count, room);
        for (; special != units.end() && special->offset < at + count; ++special) {
            putUnit(room + 2 * (special->offset - at), special->unit);
        }
        at += count;
        out.commit(2 * count);
    }
}

} // namespace qb::formconv
