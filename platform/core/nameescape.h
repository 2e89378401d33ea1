// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// File names as a command writes them for a reader on a terminal or in a text: a name is any
// bytes but "/" and NUL, and a newline or a byte that is no UTF-8 would break the line or the
// reader's decoding.
namespace qb {

// The length of the well-formed UTF-8 sequence that starts at `i`, or 0 when the bytes there
// are not one (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, a
// sequence cut short).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

// True for the control characters: C0 (below 0x20), DEL, and C1 (U+0080 to U+009F, the two
// bytes 0xC2 0x80..0x9F) in a sequence of `length` bytes at `i`.
bool isControlSequence(std::string_view text, std::size_t i, std::size_t length);

// The name with each byte of an invalid sequence or of a control character written "\ooo"
// (three octal digits, as `ls -b` writes them) and each "\" as "\\"; every other character
// as it is. The escaped name is valid UTF-8 without controls, and reads back to the name.
std::string escapeName(std::string_view name);

} // namespace qb
