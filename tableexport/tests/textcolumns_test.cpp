// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/textcolumns.h"

#include "platform/core/siblingname.h"
#include "tableexport/runchoices.h"
#include "testsupport/tempdir.h"

#include <gtest/gtest.h>

#include <vector>

namespace qb::tableexport {
namespace {

TEST(Fitting, FitsAnItemToItsColumn) {
    struct Case {
        std::string_view item;
        std::size_t width;
        TAlignment alignment;
        std::string_view expected;
    };
    const Case cases[] = {
        {"abc", 6, taLeftJustify, "abc   "},
        {"abc", 6, taRightJustify, "   abc"},
        {"abc", 8, taCenter, "  abc   "}, // the odd blank to the right
        {"abc", 7, taCenter, "  abc  "},
        {"abcdef", 4, taRightJustify, "abcd"}, // cut, whatever the alignment
        {"abcd", 4, taCenter, "abcd"},
        {"abc", 0, taLeftJustify, ""},
        {"", 3, taCenter, "   "},
        {"éàü", 2, taLeftJustify, "éà"}, // whole characters, never half of one
        {"€5", 4, taRightJustify, "  €5"},
    };
    for (const Case& c : cases) {
        std::string out = "|";
        appendFitted(out, c.item, c.width, c.alignment);
        EXPECT_EQ(out, "|" + std::string(c.expected)) << c.item << " in " << c.width;
    }
}

// Characters are counted by words of eight bytes and a tail of four, two and one: every
// length up to two words, with a character of two, three and four bytes at every place.
TEST(Fitting, CountsCharactersAtEveryLengthAndPlace) {
    for (const std::string_view wide : {"é", "€", "😀"}) {
        for (std::size_t length = 0; length <= 17; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(at, 'a');
                text += wide;
                text += std::string(length - at - 1, 'z');
                EXPECT_EQ(characterCount(text), length) << text;
            }
        }
    }
    EXPECT_EQ(characterCount(""), 0u);
}

// An item at the end of a line is counted in the word that ends with it: the line's own
// characters before it, wide ones too, never count for it.
TEST(Fitting, FitsAnItemAtTheEndOfALineWhateverPrecedesIt) {
    for (std::size_t before = 0; before <= 10; ++before) {
        for (std::size_t length = 1; length <= 10; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                // Plain letters, then a three-byte character and two-byte ones.
                std::string line(before / 2, 'x');
                line += before % 2 ? "€" : "";
                for (std::size_t i = 0; i < before / 2; ++i) {
                    line += "é";
                }
                std::string item(at, 'a');
                item += "é";
                item += std::string(length - at - 1, 'z');
                std::string padded = line + item;
                fitTail(padded, line.size(), length + 2, taRightJustify);
                EXPECT_EQ(padded, line + "  " + item) << line << "|" << item;
                std::string cut = line + item;
                fitTail(cut, line.size(), length - 1, taLeftJustify);
                EXPECT_EQ(cut, line + std::string(firstCharacters(item, length - 1)))
                    << line << "|" << item;
            }
        }
    }
}

TEST(Fitting, RightAlignsWithoutEverCutting) {
    std::string out;
    appendRightAligned(out, "Num", 4);
    appendRightAligned(out, "Währung", 8);
    appendRightAligned(out, "toolongforit", 5);
    EXPECT_EQ(out, " Num Währungtoolongforit");
}

TEST(Fitting, TellsASingleCharacter) {
    for (const std::string_view one : {";", "|", " ", "\xA7", "§", "€", "\xF0\x9F\x98\x80"}) {
        EXPECT_TRUE(isSingleCharacter(one)) << one;
    }
    for (const std::string_view not1 : {"", ";;", "\xC3(", "a\xA7", "\xE2\x82"}) {
        EXPECT_FALSE(isSingleCharacter(not1)) << not1;
    }
}

TEST(RunChoices, JoinsTheOutputPathWithOneSlash) {
    EXPECT_EQ(outputPath("/home/claire", "clients.txt"), "/home/claire/clients.txt");
    EXPECT_EQ(outputPath("/", "clients.txt"), "/clients.txt");
    EXPECT_EQ(outputPath("/tmp", "*.txt"), "/tmp/*.txt"); // the name as typed
}

// The name the command gives each table's export in a folder: an old export under another
// case of the extension is the one replaced.
TEST(RunChoices, TheDefaultOutputIsTheFileWhoseExtensionDiffersOnlyInCase) {
    struct Case {
        std::vector<const char*> old;
        const char* meant; // nullptr: refused
    };
    const Case cases[] = {
        {{}, "CLIENTS.TXT"},
        {{"CLIENTS.txt"}, "CLIENTS.txt"},
        {{"CLIENTS.TXT", "CLIENTS.txt"}, "CLIENTS.TXT"},
        {{"CLIENTS.txt", "CLIENTS.Txt"}, nullptr},
    };
    for (const Case& c : cases) {
        const qb::testing::TempDir dir;
        for (const char* name : c.old) {
            dir.write(name, "old");
        }
        if (c.meant) {
            EXPECT_EQ(defaultOutputPath(dir.path(), "/data/CLIENTS.DB"), dir / c.meant);
        } else {
            EXPECT_THROW(defaultOutputPath(dir.path() + "/", "CLIENTS.DB"),
                         qb::EAmbiguousFileError);
        }
    }
}

TEST(RunChoices, MapsEachSeparatorItem) {
    EXPECT_EQ(separatorFor(separatorSemicolon, "/"), ";");
    EXPECT_EQ(separatorFor(separatorColon, "/"), ":");
    EXPECT_EQ(separatorFor(separatorBlank, "/"), " ");
    EXPECT_EQ(separatorFor(separatorComma, "/"), ",");
    EXPECT_EQ(separatorFor(separatorPeriod, "/"), ".");
    EXPECT_EQ(separatorFor(separatorOther, "|"), "|");
    EXPECT_EQ(separatorFor(separatorOther, ""), std::nullopt);
    EXPECT_EQ(separatorFor(-1, "/"), std::nullopt);
}

TEST(RunChoices, ReadsThePathOfAnAlias) {
    EXPECT_EQ(aliasPath({"PATH=/data/compta"}), "/data/compta");
    EXPECT_EQ(aliasPath({"SERVER NAME=srv", "path=/x", "PATH=/y"}), "/x");
    EXPECT_EQ(aliasPath({"PATHS=/no", "USER=me"}), "");
    EXPECT_EQ(aliasPath({}), "");
}

} // namespace
} // namespace qb::tableexport
