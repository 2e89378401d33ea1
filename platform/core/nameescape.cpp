// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/nameescape.h"

namespace qb {

namespace {

// Makes names printable by walking them one UTF-8 sequence at a time. escapeName takes the length
// at each position from utf8SequenceLength, hands it to isControlSequence, and writes the bytes as
// octal, doubled or unchanged before moving on by that length.
bool inRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

void appendOctal(std::string& out, unsigned char byte) {
    // The digits carry 2, 3 and 3 bits: 0x0A gives \012 and 0xFF gives \377.
    out.push_back('\\');
    out.push_back(static_cast<char>('0' + (byte >> 6)));
    out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
    out.push_back(static_cast<char>('0' + (byte & 7)));
}

} // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        // Past the end a byte reads as 0, which is in no tail range, so a sequence cut short fails
        // the checks below.
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    const auto tail = [&](std::size_t k) { return inRange(byte(k), 0x80, 0xBF); };
    // 0xC0 and 0xC1 are left out, as they could only begin overlong forms.
    if (inRange(lead, 0xC2, 0xDF)) {
        return tail(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0 a lower second byte would be overlong; after 0xED a higher one would be a
        // surrogate.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(byte(1), low, high) && tail(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After 0xF0 a lower second byte would be overlong; after 0xF4 a higher one would pass
        // U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(byte(1), low, high) && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

bool isControlSequence(std::string_view text, std::size_t i, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length == 1) {
        return lead < 0x20 || lead == 0x7F;
    }
    return length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

std::string escapeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = utf8SequenceLength(name, i);
        if (length == 0 || isControlSequence(name, i, length)) {
            // An invalid byte is escaped alone and the next one judged afresh: 0xE2 followed by
            // "A" gives \342A.
            const std::size_t bytes = length == 0 ? 1 : length;
            for (std::size_t k = 0; k < bytes; ++k) {
                appendOctal(out, static_cast<unsigned char>(name[i + k]));
            }
            i += bytes;
            continue;
        }
        if (name[i] == '\\') {
            out.append("\\\\");
        } else {
            out.append(name.substr(i, length));
        }
        i += length;
    }
    return out;
}

} // namespace qb
