// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/linereader.h"
#include "platform/core/nameescape.h"
#include "platform/core/text.h"
#include "platform/db/codepage.h"
#include "testsupport/memoryfile.h"
#include "textsearch/expressionscanner.h"
#include "textsearch/typedforms.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// The search read the plain way: line by line through the platform's text reader, each line
// upper-cased when case is ignored and searched as a substring. It holds the line rules in
// their obvious form, so the block scanner is checked against it.
namespace qb::testing {

inline std::int64_t referenceFirstMatchingLine(int fd, std::string_view expression,
                                               bool caseSensitive) {
    const std::string wanted = caseSensitive ? std::string(expression) : toAsciiUpper(expression);
    TextLineReader reader(TextLineReader::BorrowFd{fd});
    std::string line;
    while (reader.readLine(line)) {
        if (!caseSensitive) {
            line = toAsciiUpper(line);
        }
        if (line.find(wanted) != std::string::npos) {
            return static_cast<std::int64_t>(reader.lineNumber());
        }
    }
    return 0;
}

// UTF-16 bytes (after their mark) as UTF-8, one unit at a time: a pair makes one character,
// a lone half or an odd last byte U+FFFD.
inline std::string referenceUtf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? a * 256u + b : b * 256u + a;
    };
    std::u32string characters;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            characters +=
                static_cast<char32_t>(0x10000 + (u - 0xD800) * 0x400 + (unit(i + 2) - 0xDC00));
            i += 2;
        } else {
            characters += u >= 0xD800 && u <= 0xDFFF ? char32_t{0xFFFD} : u;
        }
    }
    if (i < bytes.size()) {
        characters += char32_t{0xFFFD};
    }
    std::string out;
    for (const char32_t c : characters) {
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
    return out;
}

// A UTF-8 text with each letter of a pair replaced by the lesser of the two, character by
// character; bytes that are no character stay.
inline std::string referenceFoldUtf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length != 2) {
            const std::size_t n = std::max<std::size_t>(length, 1);
            out += length == 1 ? toAsciiUpper(text.substr(i, 1)) : std::string(text.substr(i, n));
            i += n;
            continue;
        }
        const char32_t c = (static_cast<unsigned char>(text[i]) & 0x1Fu) << 6 |
                           (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
        const char32_t folded = std::min(c, otherCase(c));
        out += static_cast<char>(0xC0 | (folded >> 6));
        out += static_cast<char>(0x80 | (folded & 0x3F));
        i += 2;
    }
    return out;
}

// The search of a UTF-8 text beyond ASCII read the plain way: each line folded as a whole.
inline std::int64_t referenceFirstMatchingLineUtf8(int fd, std::string_view expression,
                                                   bool caseSensitive) {
    const std::string wanted =
        caseSensitive ? std::string(expression) : referenceFoldUtf8(expression);
    TextLineReader reader(TextLineReader::BorrowFd{fd});
    std::string line;
    while (reader.readLine(line)) {
        if ((caseSensitive ? line : referenceFoldUtf8(line)).find(wanted) != std::string::npos) {
            return static_cast<std::int64_t>(reader.lineNumber());
        }
    }
    return 0;
}

// The search of a UTF-16 file (its mark first): its text decoded whole, then read the plain
// way.
inline std::int64_t referenceFirstMatchingLineUtf16(std::string_view file,
                                                    std::string_view expression,
                                                    bool caseSensitive) {
    const bool bigEndian = file.substr(0, 2) == "\xFE\xFF";
    const MemoryFile decoded(referenceUtf16ToUtf8(file.substr(2), bigEndian));
    const bool utf8 = !isAscii(expression) && [&] {
        for (std::size_t i = 0; i < expression.size();) {
            const std::size_t n = utf8SequenceLength(expression, i);
            if (n == 0) {
                return false;
            }
            i += n;
        }
        return true;
    }();
    return utf8 ? referenceFirstMatchingLineUtf8(decoded.rewind(), expression, caseSensitive)
                : referenceFirstMatchingLine(decoded.rewind(), expression, caseSensitive);
}

// Windows-1252 bytes with each letter of a pair replaced by the lesser of the two.
inline std::string referenceFoldAnsi(std::string_view text) {
    const CodePage& ansi = CodePage::ansi();
    std::string out;
    for (const char byte : text) {
        const char32_t c = ansi.toUnicode(static_cast<unsigned char>(byte));
        const int folded = ansi.fromUnicode(std::min(c, otherCase(c)));
        out += folded < 0 ? byte : static_cast<char>(folded);
    }
    return out;
}

// Any file as the search reads it: a UTF-16 one decoded, a UTF-8 mark left out, and an
// expression beyond ASCII looked for as UTF-8 and as Windows-1252, each line folded whole in
// each encoding.
inline std::int64_t referenceFirstMatchingLineTyped(std::string_view file,
                                                    std::string_view expression,
                                                    bool caseSensitive) {
    if (file.substr(0, 2) == "\xFF\xFE" || file.substr(0, 2) == "\xFE\xFF") {
        return referenceFirstMatchingLineUtf16(file, expression, caseSensitive);
    }
    if (file.substr(0, 3) == "\xEF\xBB\xBF") {
        file.remove_prefix(3);
    }
    const MemoryFile rest(file);
    const std::vector<TypedForm> forms = typedForms(expression, true, true);
    if (isAscii(expression) || (forms.size() == 1 && [&] {
            for (std::size_t i = 0; i < expression.size();) {
                const std::size_t n = utf8SequenceLength(expression, i);
                if (n == 0) {
                    return true;
                }
                i += n;
            }
            return false;
        }())) {
        return referenceFirstMatchingLine(rest.rewind(), expression, caseSensitive);
    }
    const std::string utf8 =
        caseSensitive ? std::string(expression) : referenceFoldUtf8(expression);
    const std::string ansi = forms.size() < 2 ? std::string()
                             : caseSensitive  ? forms[1].bytes
                                              : referenceFoldAnsi(forms[1].bytes);
    TextLineReader reader(TextLineReader::BorrowFd{rest.rewind()});
    std::string line;
    while (reader.readLine(line)) {
        if ((caseSensitive ? line : referenceFoldUtf8(line)).find(utf8) != std::string::npos ||
            (!ansi.empty() &&
             (caseSensitive ? line : referenceFoldAnsi(line)).find(ansi) != std::string::npos)) {
            return static_cast<std::int64_t>(reader.lineNumber());
        }
    }
    return 0;
}

} // namespace qb::testing
