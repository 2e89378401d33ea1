// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qb {

// Small text helpers that work on bytes: changing and comparing case with the ASCII mapping,
// testing for pure ASCII, trimming blanks and encoding a code point as UTF-8. None of them
// consults the locale. The case functions return new strings or compare in place, while trimming
// returns a view into the caller's text, which must outlive it.
std::string toAsciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string toAsciiUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Given both ends, std::equal also returns false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

int compareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative and sort before the letters.
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one text begins the other, the shorter comes first: "ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isAscii(std::string_view text) {
    // Eight bytes at a time: a long name or line is checked without a test per byte.
    constexpr std::uint64_t tops = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        // memcpy reads the word at any alignment, which a pointer cast wouldn't allow.
        std::memcpy(&word, text.data() + i, 8);
        if ((word & tops) != 0) {
            return false;
        }
    }
    // The remaining bytes, at most seven: of 19, two words cover 16 and this loop checks three.
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // For " a b\t" first is 1 and the last non-blank is at 3, so three characters remain: "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lead byte's high bits give the sequence length, and each following byte carries six bits.
// U+20AC takes three bytes: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace qb
