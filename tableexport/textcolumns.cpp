// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/textcolumns.h"

#include "platform/core/text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace qb::tableexport {

namespace {

bool continuesSequence(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A continuation byte has its top bit set and the next one clear: one bit a continuation
// byte, moved to the bottom of its byte, then the bytes summed.
std::size_t continuationsIn(std::uint64_t word) {
    constexpr std::uint64_t tops = 0x8080808080808080ULL;
    const std::uint64_t marks = (word & tops & ~(word << 1)) >> 7;
    return static_cast<std::size_t>((marks * 0x0101010101010101ULL) >> 56);
}

// The continuation bytes of the whole words of data[i, size), eight bytes at a time; `i` is
// left at the first byte of the tail shorter than a word.
std::size_t wordContinuations(const char* data, std::size_t size, std::size_t& i) {
    std::size_t continuations = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + i, 8);
        continuations += continuationsIn(word);
    }
    return continuations;
}

std::size_t tailContinuations(std::string_view tail) {
    std::size_t continuations = 0;
    for (const char byte : tail) {
        continuations += continuesSequence(byte) ? 1 : 0;
    }
    return continuations;
}

// The characters of text[start, end). Most items are shorter than a word: their bytes are
// read in the word that ends where they end, the bytes before them shifted out, when the
// text holds eight bytes up to there (the line before an item does), so that a short item
// is counted without a loop over its bytes.
std::size_t characterCountAt(std::string_view text, std::size_t start) {
    std::size_t i = start;
    const std::size_t end = text.size();
    std::size_t continuations = wordContinuations(text.data(), end, i);
    const std::size_t rest = end - i;
    if constexpr (std::endian::native == std::endian::little) {
        if (rest > 0 && end >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + end - 8, 8);
            // The first bytes of a word are its low ones: keep the top `rest` bytes.
            word >>= 8 * (8 - rest);
            return end - start - continuations - continuationsIn(word);
        }
    }
    return end - start - continuations - tailContinuations(text.substr(i));
}

} // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t i = 0;
    const std::size_t continuations = wordContinuations(text.data(), text.size(), i);
    return text.size() - continuations - tailContinuations(text.substr(i));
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

namespace {

// Fits the item at the end of `text`, of `length` characters, as fitTail does; `ascii` when
// its bytes are its characters.
void fitMeasured(std::string& text, std::size_t start, std::size_t length, bool ascii,
                 std::size_t width, TAlignment alignment) {
    const std::size_t itemBytes = text.size() - start;
    if (length >= width) {
        text.resize(
            start +
            (ascii ? width : firstCharacters(std::string_view(text).substr(start), width).size()));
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
    text.append(blanks, ' ');
    if (before > 0) {
        // The blanks after the item stay blanks once it has moved right.
        char* column = text.data() + start;
        std::memmove(column + before, column, itemBytes);
        std::memset(column, ' ', before);
    }
}

} // namespace

void fitTail(std::string& text, std::size_t start, std::size_t width, TAlignment alignment) {
    fitMeasured(text, start, characterCountAt(text, start), false, width, alignment);
}

void fitAsciiTail(std::string& text, std::size_t start, std::size_t width, TAlignment alignment) {
    fitMeasured(text, start, text.size() - start, true, width, alignment);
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
