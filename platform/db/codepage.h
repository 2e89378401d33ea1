// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/text.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The character sets of the tables' texts: the DOS (OEM) pages the tables of DOS programs
// carry, the Windows (ANSI) pages, and the double-byte pages of East Asian tables (936 ...).
// Every page the system's iconv knows is available; its characters are read from iconv once
// per process, the first time a table or a conversion needs the page, and kept as tables, so
// that a text is then decoded by lookups, never by a call per value.
namespace qb {

class CodePage {
public:
    // The page of that number as iconv knows it (CPnnn, WINDOWS-nnn or IBMnnn), or nullptr
    // when the system knows no page of that number.
    static const CodePage* find(int number);

    // The Windows ANSI page, 1252.
    static const CodePage& ansi();

    int number() const { return number_; }

    // False for a page whose characters take one or two bytes (936, 932, 949, 950).
    bool isSingleByte() const { return pairs_.empty(); }

    // The character of a byte that stands alone. A byte the page leaves unassigned (the
    // holes of the Windows pages) gives the control character of the same number, or
    // U+F700 plus the byte when the page has that character elsewhere, so a value never
    // loses a byte on its way through a page.
    char32_t toUnicode(unsigned char byte) const { return single_[byte]; }

    // Double-byte pages: whether the byte starts a two-byte character, and the character of
    // such a pair, or -1 when the pair is not one of the page.
    bool isLeadByte(unsigned char byte) const { return leadIndex_[byte] != 0; }
    long pairToUnicode(unsigned char lead, unsigned char trail) const;

    // Single-byte pages: the byte that stands for `c`, or -1 when the page has no such
    // character.
    int fromUnicode(char32_t c) const;

    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

private:
    CodePage() = default;
    static std::unique_ptr<CodePage> load(int number);

    int number_ = 0;
    std::array<char32_t, 256> single_{};
    std::array<std::uint8_t, 256> leadIndex_{}; // 0: not a lead byte, else 1 + row in pairs_
    std::vector<std::int32_t> pairs_;           // 256 trail bytes a row; -1: no character
    std::vector<std::pair<char32_t, unsigned char>> reverse_; // sorted by character
};

// The OEM page of AnsiToOem and OemToAnsi, and of tables that name no page of their own:
// 850 (French DOS) unless the environment variable QUILLBOX_OEMCP names another single-byte
// page (437 ...) or setOemCodePage chose one.
const CodePage& oemCodePage();

// Chooses the OEM page; returns false, changing nothing, for a page the system does not know
// or one of two-byte characters (the OEM conversions write one byte per character).
bool setOemCodePage(int number);

// The page of a table's texts for the number its header records: the OEM page for 0 (a
// table written before code pages were recorded), nullptr for a page the system does not
// know (never guessed: the caller says so).
const CodePage* tableCodePage(int number);

// The bytes of `page` as UTF-8 (a single-byte page).
std::string toUtf8(std::string_view bytes, const CodePage& page);

// UTF-8 as bytes of a single-byte `page`; a character the page lacks, or a malformed
// sequence, gives `replacement`.
std::string fromUtf8(std::string_view utf8, const CodePage& page, char replacement = '?');

// The Windows operations on 8-bit texts: each byte of the ANSI page (1252) mapped to the byte
// of the same character in the OEM page, and back; a character the other page lacks becomes
// "?". Bytes 0 to 127 are the same in both and come out unchanged.
std::string ansiToOem(std::string_view ansi);
std::string oemToAnsi(std::string_view oem);

// How a table's texts become the toolbox's UTF-8: every character of the table's page is
// kept. Made once per table; a single-byte page is then a plain lookup per byte, and a
// double-byte page a lookup per pair, where a broken pair (a lead byte at the end of the
// value, or followed by a byte that completes no character) gives one replacement character
// U+FFFD.
class TextDecoder {
public:
    explicit TextDecoder(const CodePage& page);

    void append(std::string& out, std::string_view bytes) const;

    const CodePage& page() const { return *page_; }

private:
    void appendDoubleByte(std::string& out, std::string_view bytes) const;

    struct Entry {
        std::uint8_t length = 0;
        char bytes[4] = {};
    };
    const CodePage* page_;
    bool asciiKept_ = true; // bytes below 0x80 are themselves: an ASCII text is copied whole
    std::array<Entry, 256> entries_;
};

} // namespace qb
