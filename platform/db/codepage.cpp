// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/codepage.h"

#include "platform/db/codepagetables.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace qb {

namespace {

const std::array<CodePage, 10>& allPages() {
    static const std::array<CodePage, 10> pages = {
        CodePage(437, codepages::cp437),   CodePage(850, codepages::cp850),
        CodePage(852, codepages::cp852),   CodePage(860, codepages::cp860),
        CodePage(863, codepages::cp863),   CodePage(865, codepages::cp865),
        CodePage(866, codepages::cp866),   CodePage(1250, codepages::cp1250),
        CodePage(1251, codepages::cp1251), CodePage(1252, codepages::cp1252),
    };
    return pages;
}

const CodePage* oemFromEnvironment() {
    if (const char* value = std::getenv("QUILLBOX_OEMCP")) {
        if (const CodePage* page = CodePage::find(std::atoi(value))) {
            return page;
        }
    }
    return CodePage::find(850);
}

std::atomic<const CodePage*>& oemSetting() {
    static std::atomic<const CodePage*> setting{oemFromEnvironment()};
    return setting;
}

// One character from a UTF-8 text; a malformed or overlong sequence, a surrogate or a value
// above U+10FFFF consumes one byte and gives nothing (-1).
long nextUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return -1;
    }
    if (pos + length > text.size()) {
        ++pos;
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return -1;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return -1;
    }
    pos += length;
    return static_cast<long>(c);
}

std::string translate(std::string_view text, const CodePage& from, const CodePage& to) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const int byte = to.fromUnicode(from.toUnicode(static_cast<unsigned char>(ch)));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

} // namespace

CodePage::CodePage(int number, const char16_t* upperHalf) : number_(number), upper_(upperHalf) {
    reverse_.reserve(128);
    for (int i = 0; i < 128; ++i) {
        reverse_.emplace_back(upper_[i], static_cast<unsigned char>(0x80 + i));
    }
    std::sort(reverse_.begin(), reverse_.end());
}

const CodePage* CodePage::find(int number) {
    for (const CodePage& page : allPages()) {
        if (page.number() == number) {
            return &page;
        }
    }
    return nullptr;
}

const CodePage& CodePage::ansi() {
    return allPages().back();
}

char32_t CodePage::toUnicode(unsigned char byte) const {
    return byte < 0x80 ? char32_t{byte} : char32_t{upper_[byte - 0x80]};
}

int CodePage::fromUnicode(char32_t c) const {
    if (c < 0x80) {
        return static_cast<int>(c);
    }
    if (c > 0xFFFF) {
        return -1;
    }
    const auto key = static_cast<char16_t>(c);
    const auto it = std::lower_bound(reverse_.begin(), reverse_.end(), key,
                                     [](const auto& entry, char16_t k) { return entry.first < k; });
    if (it == reverse_.end() || it->first != key) {
        return -1;
    }
    return it->second;
}

const CodePage& oemCodePage() {
    return *oemSetting().load();
}

bool setOemCodePage(int number) {
    const CodePage* page = CodePage::find(number);
    if (!page) {
        return false;
    }
    oemSetting().store(page);
    return true;
}

const CodePage& codePageOrOem(int number) {
    const CodePage* page = number == 0 ? nullptr : CodePage::find(number);
    return page ? *page : oemCodePage();
}

void appendUtf8(std::string& out, char32_t c) {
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

std::string toUtf8(std::string_view bytes, const CodePage& page) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        appendUtf8(out, page.toUnicode(static_cast<unsigned char>(ch)));
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, const CodePage& page, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const long c = nextUtf8(utf8, pos);
        const int byte = c < 0 ? -1 : page.fromUnicode(static_cast<char32_t>(c));
        out += byte < 0 ? replacement : static_cast<char>(byte);
    }
    return out;
}

std::string ansiToOem(std::string_view ansi) {
    return translate(ansi, CodePage::ansi(), oemCodePage());
}

std::string oemToAnsi(std::string_view oem) {
    return translate(oem, oemCodePage(), CodePage::ansi());
}

AnsiDisplayTranslation::AnsiDisplayTranslation(const CodePage& source) {
    const CodePage& ansi = CodePage::ansi();
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = source.toUnicode(static_cast<unsigned char>(byte));
        const bool shown = ansi.fromUnicode(c) >= 0;
        std::string utf8;
        appendUtf8(utf8, shown ? c : U'?');
        Entry& entry = entries_[static_cast<std::size_t>(byte)];
        entry.length = static_cast<std::uint8_t>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), entry.bytes);
    }
}

void AnsiDisplayTranslation::append(std::string& out, std::string_view bytes) const {
    for (const char ch : bytes) {
        const Entry& entry = entries_[static_cast<unsigned char>(ch)];
        if (entry.length == 1) {
            out += entry.bytes[0];
        } else {
            out.append(entry.bytes, entry.length);
        }
    }
}

} // namespace qb
