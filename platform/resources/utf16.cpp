// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/utf16.h"

#include "platform/core/littleendian.h"
#include "platform/core/text.h"

#include <cstdint>

namespace qb::resources {

// Walks the units once, joining a high surrogate with a low one right after it; an odd last byte
// is dropped.
std::string utf8FromUtf16le(std::string_view units) {
    std::string out;
    out.reserve(units.size());
    const std::size_t count = units.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = le::load16(units.data() + 2 * i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            const std::uint32_t low = le::load16(units.data() + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(
                    out, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                // Skips the low half just used, which would otherwise come out again as U+FFFD.
                ++i;
                continue;
            }
        }
        appendUtf8(out, static_cast<char32_t>(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit));
    }
    return out;
}

} // namespace qb::resources
