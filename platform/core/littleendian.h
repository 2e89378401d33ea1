// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The little-endian numbers of the files the toolbox reads and writes (form files, icons,
// bitmaps, Paradox tables): read from and written to bytes at any alignment. Each is one
// plain load or store on a little-endian machine, the compiler folding the byte order.
namespace qb::le {

inline std::uint16_t load16(const void* bytes) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t load32(const void* bytes) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline std::uint64_t load64(const void* bytes) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    return static_cast<std::uint64_t>(load32(b)) |
           (static_cast<std::uint64_t>(load32(b + 4)) << 32);
}

inline void store16(void* bytes, std::uint16_t value) {
    auto* b = static_cast<unsigned char*>(bytes);
    b[0] = static_cast<unsigned char>(value);
    b[1] = static_cast<unsigned char>(value >> 8);
}

inline void store32(void* bytes, std::uint32_t value) {
    auto* b = static_cast<unsigned char*>(bytes);
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

inline void store64(void* bytes, std::uint64_t value) {
    store32(bytes, static_cast<std::uint32_t>(value));
    store32(static_cast<unsigned char*>(bytes) + 4, static_cast<std::uint32_t>(value >> 32));
}

} // namespace qb::le
