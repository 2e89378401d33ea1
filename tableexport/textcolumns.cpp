// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/textcolumns.h"

namespace qb::tableexport {

namespace {

bool continuesSequence(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        count += continuesSequence(byte) ? 0 : 1;
    }
    return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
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
    if (before > 0) {
        text.insert(start, before, ' ');
    }
    text.append(blanks - before, ' ');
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
