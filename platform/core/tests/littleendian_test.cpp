// SPDX-License-Identifier: GPL-3.0-or-later
// The byte order every reader and writer of the file formats relies on, pinned to known
// bytes: a reader and a writer that shared a wrong order would still agree with each other.
#include "platform/core/littleendian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace qb {
namespace {

using Bytes = std::array<unsigned char, 10>;

// Bytes with their top bit set catch a load that widens a signed char; the odd start catches
// one that assumes alignment.
constexpr Bytes kBytes = {0xAA, 0x80, 0xFF, 0x01, 0xFE, 0x7F, 0x12, 0x34, 0x56, 0xC3};

TEST(LittleEndian, LoadsTheLowByteFirstAtAnyAlignment) {
    EXPECT_EQ(le::load16(kBytes.data() + 1), 0xFF80u);
    EXPECT_EQ(le::load32(kBytes.data() + 1), 0xFE01FF80u);
    EXPECT_EQ(le::load64(kBytes.data() + 1), 0x5634127FFE01FF80ull);
    // Through a char buffer, as the readers of byte strings hand them over.
    const char* text = reinterpret_cast<const char*>(kBytes.data());
    EXPECT_EQ(le::load16(text + 8), 0xC356u);
}

TEST(LittleEndian, StoresTheLowByteFirstAndTouchesNothingElse) {
    struct Case {
        int width;
        std::uint64_t value;
        Bytes expected;
    };
    const Case cases[] = {
        {16, 0xFF80, {0xEE, 0x80, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {32, 0xFE01FF80, {0xEE, 0x80, 0xFF, 0x01, 0xFE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {64, 0x5634127FFE01FF80, {0xEE, 0x80, 0xFF, 0x01, 0xFE, 0x7F, 0x12, 0x34, 0x56, 0xEE}},
        {32, 0, {0xEE, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        bytes.fill(0xEE);
        switch (c.width) {
        case 16:
            le::store16(bytes.data() + 1, static_cast<std::uint16_t>(c.value));
            break;
        case 32:
            le::store32(bytes.data() + 1, static_cast<std::uint32_t>(c.value));
            break;
        default:
            le::store64(bytes.data() + 1, c.value);
            break;
        }
        EXPECT_EQ(bytes, c.expected) << c.width << " bits, " << std::hex << c.value;
    }
}

} // namespace
} // namespace qb
