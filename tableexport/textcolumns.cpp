// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/textcolumns.h"

#include <cstdint>
#include <cstring>

namespace qb::tableexport {

namespace {

bool continuesSequence(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool isAscii(std::string_view text) {
    constexpr std::uint64_t tops = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & tops) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t characterCount(std::string_view text) {
    // Eight bytes at a time: a continuation byte has its top bit set and the next one clear.
    constexpr std::uint64_t tops = 0x8080808080808080ULL;
    std::size_t continuations = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        // One bit a continuation byte, moved to the bottom of its byte, then the bytes summed.
        const std::uint64_t marks = (word & tops & ~(word << 1)) >> 7;
        continuations += static_cast<std::size_t>((marks * 0x0101010101010101ULL) >> 56);
    }
    for (; i < text.size(); ++i) {
        continuations += continuesSequence(text[i]) ? 1 : 0;
    }
    return text.size() - continuations;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    // Plain ASCII up to the cut: the first `count` characters are the first `count` bytes.
    if (count < text.size() && isAscii(text.substr(0, count))) {
        return text.substr(0, count);
    }
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!continuesSequence(text[i])) {
            if (seen == count) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

void fitTail(std::string& text, std::size_t start, std::size_t width, TAlignment alignment) {
    const std::string_view item = std::string_view(text).substr(start);
    const std::size_t length = characterCount(item);
    if (length >= width) {
        text.resize(start + firstCharacters(item, width).size());
        return;
    }
    const std::size_t blanks = width - length;
    std::size_t before = 0;
    switch (alignment) {
    case taLeftJustify:
        break;
    case taRightJustify:
        before = blanks;
        break;
    case taCenter:
        before = blanks / 2;
        break;
    }
    const std::size_t itemBytes = item.size();
    text.resize(start + itemBytes + blanks);
    char* column = text.data() + start;
    if (before > 0) {
        std::memmove(column + before, column, itemBytes);
        std::memset(column, ' ', before);
    }
    std::memset(column + before + itemBytes, ' ', blanks - before);
}

void appendFitted(std::string& out, std::string_view item, std::size_t width,
                  TAlignment alignment) {
    const std::size_t start = out.size();
    out.append(item);
    fitTail(out, start, width, alignment);
}

void appendRightAligned(std::string& out, std::string_view value, std::size_t width) {
    const std::size_t length = characterCount(value);
    if (length < width) {
        out.append(width - length, ' ');
    }
    out.append(value);
}

bool isSingleCharacter(std::string_view text) {
    if (text.size() == 1) {
        return true;
    }
    if (text.size() < 2 || text.size() > 4) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t expected = lead >= 0xF0 && lead <= 0xF4   ? 4
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xC2 && lead <= 0xDF ? 2
                                                                : 0;
    if (expected != text.size()) {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!continuesSequence(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace qb::tableexport
