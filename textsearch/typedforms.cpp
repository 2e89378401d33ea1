// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/typedforms.h"

#include "platform/core/nameescape.h"
#include "platform/core/text.h"
#include "platform/db/codepage.h"

#include <optional>

namespace qb {

namespace {

// The characters of a valid UTF-8 text, or nothing.
std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            return std::nullopt;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        // A lead byte of an n-byte sequence keeps its low 7 - n bits. For é, stored as C3 A9, C3 &
        // 0x1F gives 3, and (3 << 6) | 0x29 gives 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out += c;
        i += length;
    }
    return out;
}

// One form from the characters, each encoded by `encode` (false when it has no bytes there).
template <class Encode>
std::optional<TypedForm> formOf(const std::u32string& characters, bool caseSensitive,
                                Encode encode) {
    TypedForm form;
    for (const char32_t c : characters) {
        const std::size_t offset = form.bytes.size();
        if (!encode(form.bytes, c)) {
            return std::nullopt;
        }
        if (caseSensitive) {
            continue;
        }
        const char32_t other = otherCase(c);
        if (other != c) {
            TypedForm::Run run{offset, form.bytes.size() - offset, {}};
            if (!encode(run.other, other) || run.other.size() != run.length) {
                return std::nullopt; // never for the pairs of the folding
            }
            // The offset was taken before the character was encoded, so the run covers just its
            // bytes, two for é in UTF-8.
            form.runs.push_back(std::move(run));
        } else if (!form.runs.empty() && form.runs.back().other.empty()) {
            // The last run has no other case, so this character joins it. In UTF-8 "é12" gives a
            // run at 0 of length 2 with É as its other case, then one at 2 that grows from length
            // 1 to 2.
            form.runs.back().length = form.bytes.size() - form.runs.back().offset;
        } else {
            form.runs.push_back({offset, form.bytes.size() - offset, {}});
        }
    }
    return form;
}

} // namespace

char32_t otherCase(char32_t c) {
    // ß (0xDF) lies between the two ranges and folds with nothing. ÿ (0xFF) is kept out of the
    // second one because its capital is 0x178, which the switch handles.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return c - 0x20;
    }
    switch (c) {
    case 0x160: // Š
    case 0x152: // Œ
        return c + 1;
    case 0x161:
    case 0x153:
        return c - 1;
    case 0x17D: // Ž
        return 0x17E;
    case 0x17E:
        return 0x17D;
    case 0x178: // Ÿ
        return 0xFF;
    case 0xFF:
        return 0x178;
    default:
        return c;
    }
}

std::vector<TypedForm> typedForms(std::string_view expression, bool caseSensitive, bool withAnsi) {
    const auto characters = isAscii(expression) ? std::nullopt : decodeUtf8(expression);
    // Plain ASCII and invalid UTF-8 both end here, with no runs even when case is ignored.
    if (!characters) {
        return {TypedForm{std::string(expression), {}}};
    }
    std::vector<TypedForm> forms;
    // The result is dereferenced unchecked: this encoder never refuses a character, and both
    // letters of a pair take the same number of bytes in UTF-8, so formOf() has no reason to
    // return nothing.
    forms.push_back(*formOf(*characters, caseSensitive, [](std::string& out, char32_t c) {
        appendUtf8(out, c);
        return true;
    }));
    if (withAnsi) {
        const CodePage& ansi = CodePage::ansi();
        auto inAnsi = formOf(*characters, caseSensitive, [&](std::string& out, char32_t c) {
            const int byte = ansi.fromUnicode(c);
            // One character without a byte in the page drops the whole ANSI form; the UTF-8 form
            // already in the list stays.
            if (byte < 0) {
                return false;
            }
            out += static_cast<char>(byte);
            return true;
        });
        if (inAnsi) {
            forms.push_back(std::move(*inAnsi));
        }
    }
    return forms;
}

} // namespace qb
