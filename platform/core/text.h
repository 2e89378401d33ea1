// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte-string helpers for the toolbox's names and settings: only the ASCII letters fold, as
// the class library's own comparisons of file names, keys and extensions do; any other byte
// (the parts of a UTF-8 character) is compared as it is.
namespace qb {

// The most bytes a short string holds, all its one length byte can count: a line the toolbox
// reads and a value of a settings file are cut to it, and a form's short strings never hold
// more.
inline constexpr std::size_t maxShortStringLength = 255;

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string toAsciiLower(std::string_view text);
std::string toAsciiUpper(std::string_view text);

// True when the two differ at most in the case of ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// <0, 0 or >0 as `a` sorts before, with or after `b` once ASCII letters are folded to lower
// case; bytes compare unsigned.
int compareIgnoringAsciiCase(std::string_view a, std::string_view b);

// True when every byte of `text` is below 128: its bytes are its characters in every page.
bool isAscii(std::string_view text);

// Appends the character `c` (a Unicode scalar value) as its UTF-8 bytes.
void appendUtf8(std::string& out, char32_t c);

// `text` without the blanks (spaces and tabs) at its two ends.
std::string_view trimBlanks(std::string_view text);

} // namespace qb
