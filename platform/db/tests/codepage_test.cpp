// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/codepage.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

const CodePage& page(int number) {
    const CodePage* found = CodePage::find(number);
    EXPECT_NE(found, nullptr) << number;
    return found ? *found : CodePage::ansi();
}

TEST(CodePages, EveryByteHasOneCharacterAndComesBack) {
    for (const int number :
         {437, 737, 775, 850,  852,  855,  857,  860,  861,  862,  863,  864, 865,
          866, 869, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        const CodePage& p = page(number);
        ASSERT_TRUE(p.isSingleByte()) << number;
        for (int byte = 0; byte < 256; ++byte) {
            ASSERT_EQ(p.fromUnicode(p.toUnicode(static_cast<unsigned char>(byte))), byte)
                << "page " << number << ", byte " << byte;
        }
    }
    // A page the system does not know is never replaced by another.
    EXPECT_EQ(CodePage::find(4242), nullptr);
    EXPECT_EQ(CodePage::find(0), nullptr);
    EXPECT_EQ(tableCodePage(4242), nullptr);
    EXPECT_EQ(tableCodePage(0), &oemCodePage());
    EXPECT_EQ(tableCodePage(866), CodePage::find(866));
}

TEST(CodePages, ConvertToAndFromUtf8) {
    struct Case {
        int page;
        std::string bytes;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {850, "\x82\x90\x9D", "éÉØ"},
        {437, "\xC9\x9D", "╔¥"},
        {866, "\x8C\xA8\xE0", "Мир"},
        {1252, "\x80\x9C", "€œ"},
        {1252, "\x81\x8D", "\xC2\x81\xC2\x8D"}, // holes kept
        {1250, "\x8A", "Š"},
        {850, "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toUtf8(c.bytes, page(c.page)), c.utf8);
        EXPECT_EQ(fromUtf8(c.utf8, page(c.page)), c.bytes);
    }
    // Characters the page lacks and malformed UTF-8 give the replacement, byte by byte.
    EXPECT_EQ(fromUtf8("a€b", page(850)), "a?b");
    EXPECT_EQ(fromUtf8("\xFF\xC0\xAF\xED\xA0\x80", page(1252), '_'), "______");
    EXPECT_EQ(fromUtf8("\xC3", page(1252)), "?");
}

TEST(CodePages, AnsiAndOemFollowTheOemSetting) {
    ASSERT_EQ(oemCodePage().number(), 850);
    EXPECT_EQ(ansiToOem("\xE9\xC0 \x80"), "\x82\xB7 ?");
    EXPECT_EQ(oemToAnsi("\x82\xB7\xC9"), "\xE9\xC0?");
    ASSERT_TRUE(setOemCodePage(437));
    EXPECT_EQ(ansiToOem("\xE9\xC0"), "\x82?");
    EXPECT_EQ(oemToAnsi("\xC9\x9D"), "?\xA5");
    ASSERT_TRUE(setOemCodePage(866));
    EXPECT_EQ(oemCodePage().number(), 866);
    // Unknown pages and pages of two-byte characters cannot be the OEM page.
    EXPECT_FALSE(setOemCodePage(4242));
    EXPECT_FALSE(setOemCodePage(936));
    EXPECT_EQ(oemCodePage().number(), 866);
    ASSERT_TRUE(setOemCodePage(850));
}

TEST(CodePages, TablesKeepEveryCharacterOfTheirPage) {
    const auto repeated = [](std::string_view piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    struct Case {
        int page;
        std::string bytes;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {850, "\x82t\x82", "été"},
        {437, "\xC9\xCD\xBB", "╔═╗"},
        {866, "\x8C\xA8\xE0", "Мир"},
        {1251, "\xCC\xE8\xF0", "Мир"},
        {1252, "\x80\x81", "€\xC2\x81"}, // a hole of 1252 keeps its byte
        {1250, "\x8A\xA5", "ŠĄ"},
        {936, "\xD6\xD0\xCE\xC4 ok", "中文 ok"},
        {936, "\xB1\xB1\xBE\xA9\xCA\xD0", "北京市"},
        // Broken pairs: a lead byte at the end; before an ASCII byte, which stays itself;
        // before a byte that completes no character, both give one replacement.
        {936, "a\xD6", "a\uFFFD"},
        {936, "\xD6!", "\uFFFD!"},
        {936, "\x81\xFF\xD6\xD0", "\uFFFD中"},
        // A memo's text is decoded piece by piece: characters on every side of the joins.
        {850, repeated("\x82t\x85", 300), repeated("étà", 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string out = "<";
        TextDecoder(page(c.page)).append(out, c.bytes);
        EXPECT_EQ(out, "<" + c.shown);
    }
    EXPECT_FALSE(page(936).isSingleByte());
}

} // namespace
} // namespace qb
