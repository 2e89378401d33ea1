// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/dosmask.h"

#include <gtest/gtest.h>

namespace {

// Checks DOS-style file masks at three levels: one mask against one name, the splitting of a
// semicolon-separated list, and a name against a whole list. Tables pair names with masks, and
// both are shown on failure. An empty mask matches nothing by itself, whereas an empty list stands
// for "*.*".
TEST(DosMask, MatchesSingleMasks) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // "?" needs exactly one character, so "unit.pas" fails "unit?.pas". "*.*" also takes names
    // without a dot, while "*." takes only names without an extension.
    const Case cases[] = {
        {"unit1.pas", "*.PAS", true},
        {"UNIT1.PAS", "*.pas", true},
        {"unit1.pas.bak", "*.PAS", false},
        {"a.b.pas", "*.pas", true},
        {"unit1.pas", "unit?.pas", true},
        {"unit12.pas", "unit?.pas", false},
        {"unit.pas", "unit?.pas", false},
        {"été.txt", "?t?.txt", true}, // "?" is one character, not one byte
        {"README", "*.*", true},
        {"a.b.c", "*.*", true},
        {"x", "*", true},
        {"README", "README.*", true},
        {"README.TXT", "readme.*", true},
        {"READMEX", "README.*", false},
        {"README", "*.", true},
        {"README.TXT", "*.", false},
        {"a.b.c", "*.", false},
        {".profile", "*.", true}, // the leading dot marks a hidden name, not an extension
        {".profile", "*.*", true},
        {"README", "readme.", true},
        {"README.", "readme.", false},
        {"Makefile", "make*", true},
        {"Makefile", "*file", true},
        {"Makefile", "*x*", false},
        {"abc", "a*b*c*", true},
        {"abcabd", "*abd", true},
        {"name", "", false},
        {"É.TXT", "é.txt", false}, // only ASCII letters fold
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qb::matchesDosMask(c.name, c.mask), c.matches)
            << "name '" << c.name << "' mask '" << c.mask << "'";
    }
}

TEST(DosMask, StarsDoNotBlowUpOnLongNames) {
    // The name has no "b", so a matcher that retried each way of sharing the letters among the
    // stars would practically never finish.
    const std::string name(4000, 'a');
    const std::string mask = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
    EXPECT_FALSE(qb::matchesDosMask(name, mask));
    EXPECT_TRUE(qb::matchesDosMask(name + "b", mask));
}

TEST(DosMask, SplitsTrimmedListsAndDropsEmptyMasks) {
    using List = std::vector<std::string>;
    EXPECT_EQ(qb::splitMaskList("*.EXE;*."), (List{"*.EXE", "*."}));
    // Blanks around a mask are trimmed, and the empty pieces between or after semicolons vanish.
    EXPECT_EQ(qb::splitMaskList("  *.pas ; ;*.inc;"), (List{"*.pas", "*.inc"}));
    // A list with nothing left in it becomes the mask for all names.
    EXPECT_EQ(qb::splitMaskList(""), (List{"*.*"}));
    EXPECT_EQ(qb::splitMaskList(" ; "), (List{"*.*"}));
}

TEST(DosMask, ListsMatchWhenAnyMaskMatches) {
    struct Case {
        const char* name;
        bool matches;
    };
    // The "Kits" filter: executables and names without an extension, not libraries.
    const Case cases[] = {
        {"setup.exe", true}, {"SETUP.EXE", true},  {"install", true},
        {"kit.dll", false},  {"notes.txt", false},
    };
    // "install" passes through "*." and "setup.exe" through "*.EXE"; "kit.dll" fits neither.
    for (const auto& c : cases) {
        EXPECT_EQ(qb::matchesMaskList(c.name, "*.EXE;*."), c.matches) << c.name;
    }
    EXPECT_TRUE(qb::matchesMaskList("anything.at.all", ""));
    EXPECT_TRUE(qb::matchesMaskList("unit1.pas", " *.dpr ;  *.pas "));
}

} // namespace
