// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/loading.h"

#include "comparisonfolder.h"
#include "platform/core/dosstamp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qb::dircompare {
namespace {

using testing::ComparisonFolder;
using testing::localTime;

std::vector<std::string> namesOf(const EntryList& list) {
    std::vector<std::string> names;
    for (const Entry& e : list) {
        names.push_back(e.name);
    }
    return names;
}

TEST(LoadDirectory, ListsPlainFilesOnlyWithTheirLinesAndStamps) {
    ComparisonFolder dir;
    const std::time_t when = localTime(1995, 3, 7, 14, 5, 31);
    dir.file("README.TXT", 1234, when);
    dir.file("readme.txt", 0, when);
    chmod(dir.file("locked.pas", 3, when).c_str(), 0444);
    dir.file(".hidden", 1, when);
    dir.directory("sub");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("README.TXT", (dir / "link.txt").c_str()), 0);

    EntryList list;
    loadDirectory(dir.path() + "/*.*", list);

    EXPECT_EQ(namesOf(list),
              (std::vector<std::string>{"link.txt", "locked.pas", "README.TXT", "readme.txt"}));
    const Entry& upper = list[2];
    EXPECT_EQ(upper.line(), entryLine("README.TXT", 1234, upper.stamp));
    EXPECT_EQ(upper.line().substr(0, 14), " README.TXT   ");
    EXPECT_EQ(upper.stamp, packDosStamp({1995, 3, 7, 14, 5, 30}));
    EXPECT_EQ(list[3].line().substr(14, 10), "         0");
}

TEST(LoadDirectory, TakesOnlyWhatTheMaskMatches) {
    ComparisonFolder dir;
    const std::time_t when = localTime(2001, 1, 1, 0, 0);
    dir.file("unit1.pas", 1, when);
    dir.file("UNIT2.PAS", 1, when);
    dir.file("unit1.dcu", 1, when);
    dir.file("notes", 1, when);

    EntryList pascal;
    loadDirectory(dir.path() + "/*.PAS", pascal);
    EXPECT_EQ(namesOf(pascal), (std::vector<std::string>{"unit1.pas", "UNIT2.PAS"}));

    EntryList bare;
    loadDirectory(dir.path() + "/*.", bare);
    EXPECT_EQ(namesOf(bare), std::vector<std::string>{"notes"});
}

TEST(LoadDirectory, AddsToWhatTheListHolds) {
    ComparisonFolder a;
    ComparisonFolder b;
    const std::time_t when = localTime(2001, 1, 1, 0, 0);
    a.file("one", 1, when);
    b.file("two", 1, when);
    b.file("one", 5, when);
    EntryList list;
    loadDirectory(a.path() + "/*.*", list);
    loadDirectory(b.path() + "/*.*", list);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(list[0].line(), entryLine("one", 1, list[0].stamp));
}

TEST(LoadDirectory, ANothingDirectoryGivesAnEmptyListWithoutError) {
    ComparisonFolder dir;
    dir.directory("only/sub");
    dir.file(".profile", 1, 0);
    EntryList list;
    EXPECT_NO_THROW(loadDirectory(dir.path() + "/*.*", list));
    EXPECT_NO_THROW(loadDirectory(dir.path() + "/missing/*.*", list));
    EXPECT_NO_THROW(loadDirectory(dir.path() + "/*.XYZ", list));
    EXPECT_TRUE(list.empty());
}

struct PatternCase {
    const char* pattern;
    const char* directory;
    const char* mask;
};

TEST(SidePattern, SplitsAtTheLastSlashAndJoinsWithOne) {
    const PatternCase cases[] = {
        {"/work/src/*.PAS", "/work/src/", "*.PAS"},
        {"/*.*", "/", "*.*"},
        {"/a:b/c:*.*", "/a:b/", "c:*.*"},
        {"/work/", "/work/", ""},
        {"*.PAS", "", "*.PAS"},
    };
    for (const PatternCase& c : cases) {
        const SidePattern parts = splitPattern(c.pattern);
        EXPECT_EQ(parts.directory, c.directory) << c.pattern;
        EXPECT_EQ(parts.mask, c.mask) << c.pattern;
    }
    EXPECT_EQ(joinPattern("/work/src", "*.PAS"), "/work/src/*.PAS");
    EXPECT_EQ(joinPattern("/", "*.*"), "/*.*");
    EXPECT_EQ(joinPattern("/work/", ""), "/work/");
}

TEST(NearestExistingDirectory, ClimbsToTheClosestParentThatExists) {
    ComparisonFolder dir;
    dir.directory("kept");
    EXPECT_EQ(nearestExistingDirectory(dir / "kept"), dir / "kept");
    EXPECT_EQ(nearestExistingDirectory(dir / "kept/gone/deeper/"), dir / "kept");
    EXPECT_EQ(nearestExistingDirectory("/"), "/");
    EXPECT_EQ(nearestExistingDirectory("relative-that-is-not-there"), "");
}

} // namespace
} // namespace qb::dircompare
