// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Single-byte character sets: the DOS (OEM) pages the tables of DOS programs carry, and the
// Windows (ANSI) pages. The toolbox's own texts are UTF-8; a text of a table reaches them
// through toUtf8, or through AnsiDisplayTranslation when it must first pass the ANSI set, as
// the database layer's display texts do.
namespace qb {

class CodePage {
public:
    // The page of that number (437, 850, 852, 860, 863, 865, 866, 1250, 1251, 1252), or
    // nullptr when the toolbox has no table for it.
    static const CodePage* find(int number);

    // The Windows ANSI page, 1252.
    static const CodePage& ansi();

    int number() const { return number_; }

    // Every byte has a character: the holes of the Windows pages give the C1 control of the
    // same number, so a value never loses a byte on its way through a page.
    char32_t toUnicode(unsigned char byte) const;

    // The byte that stands for `c` in this page, or -1 when the page has no such character.
    int fromUnicode(char32_t c) const;

    CodePage(int number, const char16_t* upperHalf);

private:
    int number_;
    const char16_t* upper_;
    std::vector<std::pair<char16_t, unsigned char>> reverse_; // sorted by character
};

// The OEM page of AnsiToOem and OemToAnsi, and of tables that name no page of their own:
// 850 (French DOS) unless the environment variable QUILLBOX_OEMCP names another known page
// (437 ...) or setOemCodePage chose one.
const CodePage& oemCodePage();

// Chooses the OEM page; returns false, changing nothing, for a page the toolbox does not know.
bool setOemCodePage(int number);

// The page of that number, or the OEM page when the number is 0 or unknown (a table written
// before code pages were recorded, or one naming a page we have no table for).
const CodePage& codePageOrOem(int number);

void appendUtf8(std::string& out, char32_t c);

// The bytes of `page` as UTF-8.
std::string toUtf8(std::string_view bytes, const CodePage& page);

// UTF-8 as bytes of `page`; a character the page lacks, or a malformed sequence, gives
// `replacement`.
std::string fromUtf8(std::string_view utf8, const CodePage& page, char replacement = '?');

// The Windows operations on 8-bit texts: each byte of the ANSI page (1252) mapped to the byte
// of the same character in the OEM page, and back; a character the other page lacks becomes
// "?". Bytes 0 to 127 are the same in both and come out unchanged.
std::string ansiToOem(std::string_view ansi);
std::string oemToAnsi(std::string_view oem);

// How a table's text is shown: each byte of the table's page is taken to the ANSI page, as
// the database engine does for display, and the ANSI character is written as UTF-8. A
// character the ANSI page lacks (Cyrillic from page 866, box drawing from 437) shows as "?".
// Built once per table, then a plain lookup per byte.
class AnsiDisplayTranslation {
public:
    explicit AnsiDisplayTranslation(const CodePage& source);

    void append(std::string& out, std::string_view bytes) const;

private:
    struct Entry {
        std::uint8_t length = 0;
        char bytes[3] = {};
    };
    std::array<Entry, 256> entries_;
};

} // namespace qb
