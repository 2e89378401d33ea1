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

// Each value is stored in room asked for beforehand, at most the room its kind names, and
// gives back where its bytes end: a line's name and value then share one piece of room.
inline constexpr std::size_t kShortStringRoom = 1 + kMaxShortString;
inline constexpr std::size_t kTaggedRoom = 1 + kShortStringRoom;

// Short strings are never longer than their length byte tells: names and tokens are cut to it
// before they get here.
inline char* storeShortString(char* at, std::string_view bytes) {
    at[0] = static_cast<char>(bytes.size());
    copyBytes(at + 1, bytes.data(), bytes.size());
    return at + 1 + bytes.size();
}

// A tag and its short string, or a tag and its `size` little-endian bytes: most values are
// one of these.
inline char* storeTagged(char* at, ValueTag tag, std::string_view bytes) {
    at[0] = static_cast<char>(tag);
    return storeShortString(at + 1, bytes);
}
inline char* storeTagged(char* at, ValueTag tag, std::uint64_t value, int size) {
    at[0] = static_cast<char>(tag);
    // All eight bytes are stored, and only `size` of them kept: no loop on the size.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at + 1, &value, sizeof value);
    } else {
        for (std::size_t i = 0; i < sizeof value; ++i) {
            at[1 + i] = static_cast<char>(value >> (8 * i));
        }
    }
    return at + 1 + size;
}

// The narrowest tag that holds the value.
inline char* storeIntegerValue(char* at, std::int64_t value) {
    if (value >= -128 && value <= 127) {
        return storeTagged(at, ValueTag::Int8, static_cast<std::uint64_t>(value), 1);
    }
    if (value >= -32768 && value <= 32767) {
        return storeTagged(at, ValueTag::Int16, static_cast<std::uint64_t>(value), 2);
    }
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        return storeTagged(at, ValueTag::Int32, static_cast<std::uint64_t>(value), 4);
    }
    return storeTagged(at, ValueTag::Int64, static_cast<std::uint64_t>(value), 8);
}

// An identifier value of one word: False, True and nil, spelled exactly so, have a kind of
// their own.
inline char* storeIdentifier(char* at, std::string_view text) {
    // Told apart by length first, then byte by byte: a comparison of strings called a
    // function for every identifier.
    const auto spells = [&](std::string_view word) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (text[i] != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (text.size() == 5 && spells("False")) {
        at[0] = static_cast<char>(ValueTag::False);
    } else if (text.size() == 4 && spells("True")) {
        at[0] = static_cast<char>(ValueTag::True);
    } else if (text.size() == 3 && spells("nil")) {
        at[0] = static_cast<char>(ValueTag::Nil);
    } else {
        return storeTagged(at, ValueTag::Ident, text);
    }
    return at + 1;
}

// The same, each in room of its own.
inline void putTag(BufferedWriter& out, ValueTag tag) {
    out.put(static_cast<char>(tag));
}
inline void putShortString(BufferedWriter& out, std::string_view bytes) {
    char* const at = out.room(kShortStringRoom);
    out.commit(static_cast<std::size_t>(storeShortString(at, bytes) - at));
}
inline void putTagged(BufferedWriter& out, ValueTag tag, std::string_view bytes) {
    char* const at = out.room(kTaggedRoom);
    out.commit(static_cast<std::size_t>(storeTagged(at, tag, bytes) - at));
}
inline void putTagged(BufferedWriter& out, ValueTag tag, std::uint64_t value, int size) {
    char* const at = out.room(kTaggedRoom);
    out.commit(static_cast<std::size_t>(storeTagged(at, tag, value, size) - at));
}
inline void putIntegerValue(BufferedWriter& out, std::int64_t value) {
    char* const at = out.room(kTaggedRoom);
    out.commit(static_cast<std::size_t>(storeIntegerValue(at, value) - at));
}
inline void putIdentifier(BufferedWriter& out, std::string_view text) {
    char* const at = out.room(kTaggedRoom);
    out.commit(static_cast<std::size_t>(storeIdentifier(at, text) - at));
}

// A string with the units of its "#n" that no byte stands for: wide when any of them is above
// 255, else bytes, long past 255 of them.
void putWideString(BufferedWriter& out, std::string_view bytes,
                   const std::vector<TextScanner::WideUnit>& units);
// The same in room asked for beforehand: kWideStringRoom for a string of at most
// kMaxStoredWideString bytes.
inline constexpr std::size_t kMaxStoredWideString = 64;
inline constexpr std::size_t kWideStringRoom = 1 + 4 + 2 * kMaxStoredWideString;
char* storeWideString(char* at, std::string_view bytes,
                      const std::vector<TextScanner::WideUnit>& units);

// Whether a string with these units is a wide one: any of them above 255.
inline bool isWide(const std::vector<TextScanner::WideUnit>& units) {
    bool wide = false;
    for (const TextScanner::WideUnit& unit : units) {
        wide = wide || unit.unit > 0xFF;
    }
    return wide;
}

inline void putString(BufferedWriter& out, std::string_view bytes,
                      const std::vector<TextScanner::WideUnit>& units) {
    if (isWide(units)) {
        putWideString(out, bytes, units);
    } else if (bytes.size() <= kMaxShortString) {
        putTagged(out, ValueTag::String, bytes);
    } else {
        putTagged(out, ValueTag::LongString, bytes.size(), 4);
        out.put(bytes);
    }
}

} // namespace qb::formconv
