// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/fieldtypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// Columns of characters in the toolbox's UTF-8 texts: the widths of the fixed-width export
// and of the structure listing count characters, never bytes, so an accented name takes
// one place like any other letter.
namespace qb::tableexport {

// The number of characters: every byte that does not continue a UTF-8 sequence.
std::size_t characterCount(std::string_view text);

// The first `count` characters of `text` (the whole text when it is shorter).
std::string_view firstCharacters(std::string_view text, std::size_t count);

// Appends `item` fitted to exactly `width` characters: cut to its first `width` characters
// when it is as long or longer, otherwise padded with blanks on the right (taLeftJustify),
// on the left (taRightJustify), or on both sides with the odd blank on the right (taCenter).
void appendFitted(std::string& out, std::string_view item, std::size_t width, TAlignment alignment);

// Fits the end of `text`, from byte `start` on, to `width` characters as appendFitted does:
// for an item made in place at the end of a line.
void fitTail(std::string& text, std::size_t start, std::size_t width, TAlignment alignment);
// As fitTail, for an item of plain ASCII: its bytes are its characters, and are not read.
void fitAsciiTail(std::string& text, std::size_t start, std::size_t width, TAlignment alignment);

// Appends `value` right-aligned in a column of `width`: blanks before it when it is
// shorter, the whole value with no blank (pushing the rest of the line) when it is not.
void appendRightAligned(std::string& out, std::string_view value, std::size_t width);

// True when `text` is one character: a single byte, or one whole UTF-8 sequence.
bool isSingleCharacter(std::string_view text);

} // namespace qb::tableexport
