// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/bufferedio.h"
#include "formconv/objectstream.h"
#include "formconv/textscanner.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

// The values of a form text as the binary stream holds them: the narrowest integer, a tag and
// its short string, the kind of string its bytes and "#n" call for. Both ways of reading a
// text write through these, so that a plain line and the same line read token by token give
// the same bytes.
namespace qb::formconv {

inline constexpr std::size_t kMaxShortString = 255;

inline void putTag(BufferedWriter& out, ValueTag tag) {
    out.put(static_cast<char>(tag));
}

// Short strings are never longer than their length byte tells: names and tokens are cut to it
// before they get here.
inline void putShortString(BufferedWriter& out, std::string_view bytes) {
    char* at = out.room(1 + kMaxShortString);
    at[0] = static_cast<char>(bytes.size());
    copyBytes(at + 1, bytes.data(), bytes.size());
    out.commit(1 + bytes.size());
}

// A tag and its short string, or a tag and its `size` little-endian bytes, in one piece of
// room: most values are one of these.
inline void putTagged(BufferedWriter& out, ValueTag tag, std::string_view bytes) {
    char* at = out.room(2 + kMaxShortString);
    at[0] = static_cast<char>(tag);
    at[1] = static_cast<char>(bytes.size());
    copyBytes(at + 2, bytes.data(), bytes.size());
    out.commit(2 + bytes.size());
}
inline void putTagged(BufferedWriter& out, ValueTag tag, std::uint64_t value, int size) {
    char* at = out.room(1 + sizeof value);
    at[0] = static_cast<char>(tag);
    // All eight bytes are stored, and only `size` of them kept: no loop on the size.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at + 1, &value, sizeof value);
    } else {
        for (std::size_t i = 0; i < sizeof value; ++i) {
            at[1 + i] = static_cast<char>(value >> (8 * i));
        }
    }
    out.commit(1 + static_cast<std::size_t>(size));
}

// The narrowest tag that holds the value.
inline void putIntegerValue(BufferedWriter& out, std::int64_t value) {
    if (value >= -128 && value <= 127) {
        putTagged(out, ValueTag::Int8, static_cast<std::uint64_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        putTagged(out, ValueTag::Int16, static_cast<std::uint64_t>(value), 2);
    } else if (value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
        putTagged(out, ValueTag::Int32, static_cast<std::uint64_t>(value), 4);
    } else {
        putTagged(out, ValueTag::Int64, static_cast<std::uint64_t>(value), 8);
    }
}

// An identifier value of one word: False, True and nil, spelled exactly so, have a kind of
// their own.
inline void putIdentifier(BufferedWriter& out, std::string_view text) {
    if (text == "False") {
        putTag(out, ValueTag::False);
    } else if (text == "True") {
        putTag(out, ValueTag::True);
    } else if (text == "nil") {
        putTag(out, ValueTag::Nil);
    } else {
        putTagged(out, ValueTag::Ident, text);
    }
}

// A string with the units of its "#n" that no byte stands for: wide when any of them is above
// 255, else bytes, long past 255 of them.
void putWideString(BufferedWriter& out, std::string_view bytes,
                   const std::vector<TextScanner::WideUnit>& units);

inline void putString(BufferedWriter& out, std::string_view bytes,
                      const std::vector<TextScanner::WideUnit>& units) {
    bool wide = false;
    for (const TextScanner::WideUnit& unit : units) {
        wide = wide || unit.unit > 0xFF;
    }
    if (wide) {
        putWideString(out, bytes, units);
    } else if (bytes.size() <= kMaxShortString) {
        putTagged(out, ValueTag::String, bytes);
    } else {
        putTagged(out, ValueTag::LongString, bytes.size(), 4);
        out.put(bytes);
    }
}

} // namespace qb::formconv
