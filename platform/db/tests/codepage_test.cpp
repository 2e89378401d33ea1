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
    for (const int number : {437, 850, 852, 860, 863, 865, 866, 1250, 1251, 1252}) {
        const CodePage& p = page(number);
        for (int byte = 0; byte < 256; ++byte) {
            ASSERT_EQ(p.fromUnicode(p.toUnicode(static_cast<unsigned char>(byte))), byte)
                << "page " << number << ", byte " << byte;
        }
    }
    EXPECT_EQ(CodePage::find(936), nullptr);
    EXPECT_EQ(&codePageOrOem(0), &oemCodePage());
    EXPECT_EQ(&codePageOrOem(936), &oemCodePage());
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
    EXPECT_FALSE(setOemCodePage(999));
    EXPECT_EQ(oemCodePage().number(), 437);
    ASSERT_TRUE(setOemCodePage(850));
}

TEST(CodePages, DisplayGoesThroughTheAnsiSet) {
    struct Case {
        int page;
        std::string bytes;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {850, "\x82t\x82", "été"},       {437, "\xC9\xCD\xBB", "???"}, // box drawing
        {866, "\x8C\xA8\xE0", "???"},                                  // Cyrillic
        {1252, "\x80\x81", "€\xC2\x81"}, {1250, "\x8A\xA5", "Š?"},     // Š is in 1252, Ą is not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string out = "<";
        AnsiDisplayTranslation(page(c.page)).append(out, c.bytes);
        EXPECT_EQ(out, "<" + c.shown);
    }
}

} // namespace
} // namespace qb
