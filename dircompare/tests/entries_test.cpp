// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/entries.h"

#include "dircompare/gridcells.h"

#include "platform/core/dosstamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace qb::dircompare {
namespace {

// Checks how directory entries are laid out as text, ordered and stored. The line tests build
// fixed-column lines from a name, a size and a packed time, then fit them to cells of various
// widths; their expected texts show spaces as dots, which dots() turns back. The order set by
// compareNames is tested by itself and then relied on by the list tests, where names must be
// sorted and unique. Bulk adding and packed storage are checked against a simpler way of getting
// the same result: adding one by one, and a plain vector given the same changes.
std::int32_t stamp(int year, int month, int day, int hour, int minute, int second = 0) {
    return packDosStamp({year, month, day, hour, minute, second});
}

// "·" in the expected texts stands for a space, so the columns can be counted.
std::string dots(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The dot takes two bytes in UTF-8, so a match skips one byte more. Other bytes are copied
        // as they are, which keeps accented letters whole. At the last byte compare sees a shorter
        // piece, which cannot match.
        if (text.compare(i, 2, "\xC2\xB7") == 0) {
            out.push_back(' ');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

struct LineCase {
    const char* what;
    std::string name;
    std::uint64_t size;
    std::int32_t stamp;
    std::string expected;
};

TEST(EntryLine, LaysOutNameSizeDateAndTime) {
    // A line is a space, the name padded to 12, a space, the size right-aligned in 10, two spaces,
    // the date in 8, two spaces, the time in 7 and a space: 44 characters. A longer name or size
    // pushes the rest to the right. Hour 0 is written as 12 am and hour 12 as 12 pm. 2107 is the
    // last year a DOS stamp can hold, 1980 + 127.
    const LineCase cases[] = {
        {"afternoon", "readme.txt", 1234, stamp(1995, 3, 7, 14, 5),
         "·readme.txt·········1234···3/07/95···2:05pm·"},
        {"after midnight, empty file", "autoexec.bat", 0, stamp(2001, 11, 23, 0, 30),
         "·autoexec.bat··········0··11/23/01··12:30am·"},
        {"noon", "a", 7, stamp(1999, 12, 31, 12, 0, 58),
         "·a·····················7··12/31/99··12:00pm·"},
        {"midnight", "b.c", 10, stamp(2000, 1, 1, 0, 0),
         "·b.c··················10···1/01/00··12:00am·"},
        {"last minute of the day", "x", 4294967295u, stamp(2001, 6, 9, 23, 59),
         "·x············4294967295···6/09/01··11:59pm·"},
        {"case kept", "README.TXT", 1, stamp(1980, 1, 1, 1, 0),
         "·README.TXT············1···1/01/80···1:00am·"},
        {"characters counted, not bytes", "\xC3\xA9t\xC3\xA9.pas", 5, stamp(2010, 10, 10, 10, 10),
         "·\xC3\xA9t\xC3\xA9.pas···············5··10/10/10··10:10am·"},
        {"long name shown whole", "a_rather_long_name.cpp", 42, stamp(2024, 2, 29, 13, 1),
         "·a_rather_long_name.cpp·········42···2/29/24···1:01pm·"},
        {"exactly twelve characters", "abcdefgh.ijk", 3, stamp(1996, 5, 5, 5, 5),
         "·abcdefgh.ijk··········3···5/05/96···5:05am·"},
        {"newline and broken UTF-8 shown as ?", std::string("a\nb\xFF", 4), 1,
         stamp(1990, 1, 2, 3, 4), "·a?b?··················1···1/02/90···3:04am·"},
        {"size beyond ten digits pushes the line", "big", 12345678901ull, stamp(2020, 8, 8, 8, 8),
         "·big··········12345678901···8/08/20···8:08am·"},
        {"the stamps' last years keep two digits", "z", 1, stamp(2107, 12, 31, 23, 58),
         "·z·····················1··12/31/07··11:58pm·"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entryLine(c.name, c.size, c.stamp), dots(c.expected));
    }
}

TEST(EntryLine, FitsACellWithTheNameCutInItsMiddleAndTheTailInPlace) {
    const std::int32_t when = stamp(1995, 3, 7, 14, 5);
    // 35 characters but more bytes, because of its accented letters, so a width counted in bytes
    // would cut it in the wrong place or in the middle of a letter.
    const std::string longName = "tr\xC3\xA8s long nom de fichier \xC3\xA0 c\xC3\xB4t\xC3\xA9.txt";
    // Where an expected text is split into two literals, the next letter is also a hexadecimal
    // digit and would otherwise be read as part of the escape before it.
    const struct {
        const char* what;
        std::string name;
        std::size_t width;
        std::string expected;
    } cases[] = {
        {"a short name in a cell of the line's width", "readme.txt", 44,
         "·readme.txt·········1234···3/07/95···2:05pm·"},
        {"a wider cell pads the name field", "readme.txt", 48,
         "·readme.txt·············1234···3/07/95···2:05pm·"},
        {"a long name cut in its middle, the head taking the odd character", longName, 52,
         "·tr\xC3\xA8s·long·\xE2\x80\xA6·c\xC3\xB4t\xC3\xA9.txt·······1234···3/07/95···2:05pm·"},
        {"a long name with room to spare is padded", longName, 1 + 37 + 31,
         "·" + longName + "·········1234···3/07/95···2:05pm·"},
        {"exactly as wide as the long name", longName, 1 + 35 + 31,
         "·" + longName + "·······1234···3/07/95···2:05pm·"},
        {"one character short of it", longName, 1 + 34 + 31,
         "·tr\xC3\xA8s·long·nom·de·\xE2\x80\xA6"
         "chier·\xC3\xA0·c\xC3\xB4t\xC3\xA9.txt·······1234···3/07/95···2:05pm·"},
        {"a cell narrower than the line keeps twelve characters of name", longName, 30,
         "·tr\xC3\xA8s·l\xE2\x80\xA6\xC3\xA9.txt·······1234···3/07/95···2:05pm·"},
        {"a thirteen-character name in the line's width", "abcdefghi.pas", 44,
         "·abcdef\xE2\x80\xA6i.pas·······1234···3/07/95···2:05pm·"},
        {"a newline in a name is shown as ? here too", "a\nb-very-long-name.c", 44,
         "·a?b-ve\xE2\x80\xA6"
         "ame.c·······1234···3/07/95···2:05pm·"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = entryLine(c.name, 1234, when);
        // All but the name and the space before it takes 31 characters, so a cell of 52 leaves 52
        // - 1 - 31 = 20 for the name. The ellipsis takes one, and of the other 19 the head gets 10
        // and the end 9. At 44 the field is 12, shared as 6, 1 and 5.
        const std::string fitted = fittedEntryLine(c.name, line, c.width);
        EXPECT_EQ(fitted, dots(c.expected));
        // The tail is where a short name's line has it, counted from the cell's right edge.
        EXPECT_EQ(characterCount(fitted), std::max<std::size_t>(c.width, entryLineLength));
    }
    // A size of more than ten digits still keeps the name field the cell leaves.
    const std::string big = entryLine(longName, 12345678901ull, when);
    // Eleven digits make the part after the name 32 characters long, which would leave 44 - 1 - 32
    // = 11 for the name. The minimum of twelve wins, and the line comes out at 45.
    EXPECT_EQ(fittedEntryLine(longName, big, 44),
              dots("·tr\xC3\xA8s·l\xE2\x80\xA6\xC3\xA9.txt·12345678901···3/07/95···2:05pm·"));
    // Not the entry line of that name: as it is.
    const std::string readme = entryLine("readme.txt", 1, when);
    // The name must match the start of the line for the two to be taken apart. Here it does not,
    // so the line is not even padded to the 60 characters asked for.
    EXPECT_EQ(fittedEntryLine("other.txt", readme, 60), readme);
}

TEST(EntryLine, IsFortyFourCharactersUpToTwelveAndGrowsBeyond) {
    for (std::size_t length = 1; length <= 20; ++length) {
        const std::string name(length, 'n');
        const std::string line = entryLine(name, 99, stamp(2000, 2, 3, 4, 5));
        // Runs over the limit on purpose: 12 characters still give 44, 13 give 45 and 20 give 52.
        EXPECT_EQ(line.size(), entryLineLength + (length > 12 ? length - 12 : 0)) << length;
        EXPECT_EQ(line.substr(1, length), name);
    }
}

struct OrderCase {
    const char* a;
    const char* b;
    int sign;
};

TEST(CompareNames, FoldsLettersThenTellsCaseApart) {
    // Case decides only between names that are otherwise equal, and then capitals come first.
    // Makefile follows main.c because k comes after i. The accented letter sorts after z because
    // its first byte, C3, is compared as unsigned; as a signed value it would be negative and come
    // first.
    const OrderCase cases[] = {
        {"abc", "abd", -1},       {"ABC", "abd", -1},        {"abd", "ABC", 1},
        {"README", "readme", -1}, {"readme", "README", 1},   {"readme", "readme", 0},
        {"a", "ab", -1},          {"Makefile", "main.c", 1}, {"z", "\xC3\xA9", -1},
        {"a b", "a.b", -1},
    };
    for (const OrderCase& c : cases) {
        const int result = compareNames(c.a, c.b);
        // Only the sign of the result is tested, so compareNames may return any positive or
        // negative number.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

std::vector<std::string> namesOf(const EntryList& list) {
    std::vector<std::string> names;
    for (const EntryView e : list) {
        names.emplace_back(e.name);
    }
    return names;
}

TEST(EntryList, KeepsNamesSortedAndEachNameOnce) {
    EntryList list;
    list.add(makeEntry("b.pas", 1, 0));
    list.add(makeEntry("README", 1, 0));
    list.add(makeEntry("a.pas", 1, 0));
    list.add(makeEntry("b.pas", 999, 5)); // same name again: the first one stays
    // The batch repeats a.pas from the list and c.pas within itself, and both repeats must go.
    // readme stays beside README, since names that differ in case are different names.
    list.addAll({makeEntry("readme", 1, 0), makeEntry("c.pas", 1, 0), makeEntry("a.pas", 2, 9),
                 makeEntry("c.pas", 3, 3)});
    EXPECT_EQ(namesOf(list),
              (std::vector<std::string>{"a.pas", "b.pas", "c.pas", "README", "readme"}));
    // The second b.pas had stamp 5, so 0 shows that the first was kept.
    EXPECT_EQ(list[1].stamp, 0);
    EXPECT_EQ(list[0].line(), entryLine("a.pas", 1, 0));
    EXPECT_TRUE(list.contains("README"));
    // Readme equals neither stored spelling, though all three are the same once case is folded.
    EXPECT_FALSE(list.contains("Readme"));
}

TEST(EntryList, BulkAddGivesTheSameListAsOneByOne) {
    // The fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(4);
    std::vector<Entry> entries;
    for (int i = 0; i < 2000; ++i) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < length; ++k) {
            // Seven characters and at most six places make repeats and names differing only in
            // case common, which are the hard cases for merging. The dot and the underscore bring
            // in characters that are not letters.
            name.push_back("aAbB._z"[random() % 7]);
        }
        entries.push_back(makeEntry(name, 0, 0));
    }
    EntryList oneByOne;
    for (const Entry& e : entries) {
        oneByOne.add(e);
    }
    EntryList bulk;
    bulk.addAll({entries.begin(), entries.begin() + 700});
    // The second batch has to be merged into a list that already holds names, and drop those it
    // shares with the first.
    bulk.addAll({entries.begin() + 700, entries.end()});
    EXPECT_EQ(namesOf(bulk), namesOf(oneByOne));
    const auto names = namesOf(bulk);
    // is_sorted accepts equal neighbours, so the search for adjacent duplicates below is needed as
    // well.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return compareNames(a, b) < 0;
    }));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST(PackedEntries, KeepEveryFieldThroughGrowthInsertionAndCopy) {
    // Enough names to grow over many pages, sizes on both sides of 4 GiB.
    constexpr std::uint64_t fourGiB = std::uint64_t{1} << 32;
    // Every seventh size lies at the 32-bit limit: entry 0 has 4 GiB - 1, the largest that fits,
    // and entry 7 has 4 GiB + 6. The others stay below 20 million, so large and small sizes are
    // mixed throughout.
    const auto sizeOf = [](std::size_t i) { return i % 7 == 0 ? fourGiB - 1 + i : i * 1000; };
    PackedEntries entries;
    std::vector<Entry> expected;
    for (std::size_t i = 0; i < 20000; ++i) {
        expected.push_back(makeEntry("folder/unit" + std::to_string(i) + ".pas", sizeOf(i),
                                     static_cast<std::int32_t>(i)));
        entries.append(expected.back().name, expected.back().size, expected.back().stamp);
    }
    // Taken before the insertions, to show at the end that changes to the original do not reach
    // the copy.
    const PackedEntries before = entries;
    // The positions are worked out once, before the loop, so the last is 20000. By then two
    // entries have been added, and the third goes in just before the last two rather than at the
    // very end.
    for (const std::size_t at : {std::size_t{0}, std::size_t{9999}, entries.size()}) {
        // A size far above 32 bits and a negative stamp check that neither is cut down or changed
        // in sign by an insertion.
        const Entry inserted = makeEntry("x" + std::to_string(at), fourGiB * 3 + at, -1);
        entries.insert(at, inserted);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), inserted);
    }
    // Entry 5 is unit4 here, as the insertion at 0 moved the names along. In the copy, position 5
    // must still be unchecked.
    entries.setContent(5, ContentCheck::Different);
    expected[5].content = ContentCheck::Different;
    ASSERT_EQ(entries.size(), expected.size());
    // Goes through each entry, because an insertion that shifted names but not sizes or stamps
    // would show only beyond the insertion point.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const EntryView entry = entries[i];
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.size, expected[i].size);
        EXPECT_EQ(entry.stamp, expected[i].stamp);
        EXPECT_EQ(entry.content, expected[i].content);
    }
    ASSERT_EQ(before.size(), 20000u) << "a copy keeps its own entries";
    EXPECT_EQ(before[0].name, "folder/unit0.pas");
    EXPECT_EQ(before[7].size, fourGiB + 6);
    EXPECT_EQ(before[5].content, ContentCheck::NotChecked);
}

} // namespace
} // namespace qb::dircompare
