// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/loading.h"

#include "comparisonfolder.h"
#include "otheruser.h"
#include "platform/core/dosstamp.h"
#include "platform/core/errors.h"
#include "platform/core/uniquefd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qb::dircompare {
namespace {

using testing::ComparisonFolder;
using testing::localTime;

std::vector<std::string> namesOf(const EntryList& list) {
    std::vector<std::string> names;
    for (const EntryView e : list) {
        names.emplace_back(e.name);
    }
    return names;
}

TEST(LoadDirectory, ListsPlainFilesOnlyWithTheirLinesAndStamps) {
    ComparisonFolder dir;
    // The odd second is deliberate: a DOS stamp counts seconds in twos, so 14:05:31 must come back
    // as 14:05:30 in the stamp compared below.
    const std::time_t when = localTime(1995, 3, 7, 14, 5, 31);
    dir.file("README.TXT", 1234, when);
    dir.file("readme.txt", 0, when);
    chmod(dir.file("locked.pas", 3, when).c_str(), 0444);
    dir.file(".hidden", 1, when);
    dir.directory("sub");
    // A pipe, a folder and a link to nothing must stay out of the list, while the link to
    // README.TXT counts as a plain file because its target is one.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("README.TXT", (dir / "link.txt").c_str()), 0);

    EntryList list;
    loadDirectory(dir.path() + "/*.*", list);

    // Names sort without regard to case, since by bytes README.TXT would come before link.txt.
    // Names equal but for case fall back to byte order, which puts the capitals first.
    EXPECT_EQ(namesOf(list),
              (std::vector<std::string>{"link.txt", "locked.pas", "README.TXT", "readme.txt"}));
    const EntryView upper = list[2];
    EXPECT_EQ(upper.line(), entryLine("README.TXT", 1234, upper.stamp));
    // A blank, the ten characters of the name and three blanks make 14, so the size field starts
    // at offset 14. It is ten wide and right-aligned, as the size 0 of readme.txt shows.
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
    // The mask ignores case in both directions: "*.PAS" takes unit1.pas as well as UNIT2.PAS.
    loadDirectory(dir.path() + "/*.PAS", pascal);
    EXPECT_EQ(namesOf(pascal), (std::vector<std::string>{"unit1.pas", "UNIT2.PAS"}));

    EntryList bare;
    // A mask ending in a dot asks for names without an extension, so "notes" is the one match.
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
    // The second load merges into the same list. Its "one" of 5 bytes meets the "one" of 1 byte
    // already held, and the earlier entry wins, so two names remain.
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
    // A missing folder is treated like an empty one here, whereas loadTreeOrFail throws for a
    // missing root.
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
    // The directory keeps its slash and the mask is what follows it. A colon is an ordinary
    // character, so "/a:b/c:*.*" splits before "c:", and a pattern with no slash is all mask.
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
    // joinPattern adds a slash where the directory has none at its end; "/" must not become "//".
    EXPECT_EQ(joinPattern("/", "*.*"), "/*.*");
    EXPECT_EQ(joinPattern("/work/", ""), "/work/");
}

TEST(NearestExistingDirectory, ClimbsToTheClosestParentThatExists) {
    ComparisonFolder dir;
    dir.directory("kept");
    EXPECT_EQ(nearestExistingDirectory(dir / "kept"), dir / "kept");
    // Two missing levels and the slash at the end are dropped, and the result carries no slash of
    // its own.
    EXPECT_EQ(nearestExistingDirectory(dir / "kept/gone/deeper/"), dir / "kept");
    EXPECT_EQ(nearestExistingDirectory("/"), "/");
    // A relative path with no existing parent runs out of levels, and the answer is an empty
    // string rather than the working directory.
    EXPECT_EQ(nearestExistingDirectory("relative-that-is-not-there"), "");
}

} // namespace
} // namespace qb::dircompare

namespace qb::dircompare {
namespace {

// Two trees that differ by a file on each side, a folder on one side only, names that sort
// around "/" ("a/", "a-b/", "a.txt") and a link to a directory that is not followed.
class WholeTrees : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ComparisonFolder* side : {&source, &target}) {
            side->file("a.txt", 1, when);
            side->file("a/x.pas", 1, when);
            side->file("a-b/x.pas", 1, when);
            side->file("a/deeper/z.pas", 1, when);
            side->file(".hidden/h.pas", 1, when);
        }
        source.file("a/only-source.pas", 1, when);
        target.file("A/upper.pas", 1, when);
        target.file("new/n.pas", 1, when);
        // This name differs from a/x.pas by case alone, so the two are separate files in one
        // folder and must not be paired with each other.
        target.file("a/x.PAS", 1, when + 60);
        // Following this link would add the whole source tree to the target's list under "loop/",
        // which the expected rows and names would show.
        ASSERT_EQ(symlink(source.path().c_str(), (target / "loop").c_str()), 0);
    }

    ComparisonFolder source;
    ComparisonFolder target;
    const std::time_t when = localTime(2001, 11, 23, 0, 30);
};

TEST_F(WholeTrees, PairFilesByTheirPathsFolderByFolder) {
    Comparison grid;
    ASSERT_TRUE(loadTreeOrFail(source.path() + "/*.*", grid.source.list));
    ASSERT_TRUE(loadTreeOrFail(target.path() + "/*.*", grid.target.list));
    // Both lists must be loaded before match(), which builds the rows from them.
    grid.match();
    std::vector<std::string> rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        rows.push_back(grid.cell(sourceColumn, row).name + "|" + grid.cell(targetColumn, row).name);
    }
    // In bytes "-" and "." both sort before "/", so comparing whole paths as strings would put
    // a-b/x.pas and a.txt ahead of a/x.pas. Comparing folder by folder keeps the files under "a/"
    // together. "A/" and "a/" are different folders, with the capital first.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "|A/upper.pas",
                        "a/deeper/z.pas|a/deeper/z.pas",
                        "a/only-source.pas|",
                        "|a/x.PAS",
                        "a/x.pas|a/x.pas",
                        "a-b/x.pas|a-b/x.pas",
                        "a.txt|a.txt",
                        "|new/n.pas",
                    }));
    EXPECT_EQ(grid.text(sourceColumn, 1).substr(0, 16), " a/deeper/z.pas ")
        << "the path is shown in the name column";
}

TEST_F(WholeTrees, TheMaskPicksFilesInEveryFolder) {
    EntryList list;
    ASSERT_TRUE(loadTreeOrFail(target.path() + "/*.PAS", list));
    // The mask is tested on the file name in each folder and does not limit which folders are
    // entered; a.txt drops out, while x.pas and x.PAS both match.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A/upper.pas", "a/deeper/z.pas", "a/x.PAS",
                                                       "a/x.pas", "a-b/x.pas", "new/n.pas"}));
}

TEST_F(WholeTrees, AStopKeepsWhatWasReadAndAMissingRootIsAnError) {
    EntryList list;
    int calls = 0;
    // The callback answers true to go on and false to stop. The first call gives 1 < 2 and the
    // second 2 < 2, so the walk ends there with a result of false; a count of 2 shows that it was
    // not asked again.
    EXPECT_FALSE(
        loadTreeOrFail(source.path() + "/*.*", list, [&](std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(list.empty()) << "the root's files, read before the stop";
    EXPECT_THROW(loadTreeOrFail(source / "missing/*.*", list), EInOutError);
}

TEST(NestedTrees, OneRootInsideTheOtherIsRefused) {
    ComparisonFolder dir;
    dir.directory("inner/deep");
    dir.directory("innermost");
    EXPECT_NE(nestedTreesMessage(dir.path() + "/", dir / "inner/deep"), "");
    EXPECT_NE(nestedTreesMessage(dir / "inner", dir.path()), "");
    // A plain prefix test would take "innermost" for a folder inside "inner"; the comparison has
    // to end at a slash.
    EXPECT_EQ(nestedTreesMessage(dir / "inner", dir / "innermost"), "")
        << "a name that merely begins like the other";
    // The same tree on both sides is allowed, and the slash at the end does not make it look like
    // another one.
    EXPECT_EQ(nestedTreesMessage(dir / "inner", dir / "inner/"), "") << "one tree twice";
}

} // namespace
} // namespace qb::dircompare

namespace qb::dircompare {
namespace {

// Exchanges two entries of a folder in one step, as `renameat2(RENAME_EXCHANGE)` does.
bool exchange(int folder, const char* a, const char* b) {
    // Both names are resolved against the open folder, and the exchange is atomic: neither name is
    // missing at any moment. On failure errno is left for the caller's skip message.
    return ::syscall(SYS_renameat2, folder, a, folder, b, RENAME_EXCHANGE) == 0;
}

TEST(TreeWalk, NeverListsAFileBehindAFolderSwappedForALink) {
    constexpr int pairs = 8;
    constexpr int walks = 300;
    // Bounds the swapper's work, so that it ends even if the walks take long: 2,000,000 rounds
    // over 8 pairs are 250,000 exchanges for each pair.
    constexpr long maxExchanges = 2'000'000;
    ComparisonFolder dir;
    const std::time_t when = localTime(2001, 11, 23, 0, 30);
    dir.file("outside/behind-the-link.pas", 1, when);
    // Folders of the tree and links beside them to the folder outside, each pair exchanged
    // over and over while the tree is walked: a walk that goes by path enters the link.
    for (int i = 0; i < pairs; ++i) {
        dir.file("tree/folder" + std::to_string(i) + "/inside.pas", 1, when);
        ASSERT_EQ(
            ::symlink((dir / "outside").c_str(), (dir / "tree/link" + std::to_string(i)).c_str()),
            0);
    }
    const UniqueFd tree(::open((dir / "tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(tree.valid());
    // The probe exchanges twice, so that when it succeeds folder0 and link0 are back under their
    // own names before the walks begin.
    if (!exchange(tree.get(), "folder0", "link0") || !exchange(tree.get(), "folder0", "link0")) {
        GTEST_SKIP() << "no RENAME_EXCHANGE here: " << std::strerror(errno);
    }

    std::atomic<bool> walking{true};
    std::atomic<long> exchanges{0};
    std::thread swapper([&] {
        for (long round = 0; walking.load() && round < maxExchanges; ++round) {
            const std::string i = std::to_string(round % pairs);
            if (exchange(tree.get(), ("folder" + i).c_str(), ("link" + i).c_str())) {
                exchanges.fetch_add(1);
            }
        }
    });
    int escaped = 0;
    std::size_t insideSeen = 0;
    for (int walk = 0; walk < walks; ++walk) {
        EntryList list;
        ASSERT_TRUE(loadTreeOrFail(dir / "tree/*.*", list));
        for (const EntryView entry : list) {
            // This name exists in "outside" alone, so it can appear in the list just when the walk
            // went through a link, for instance as folder3/behind-the-link.pas.
            escaped += entry.name.find("behind-the-link") != std::string_view::npos ? 1 : 0;
            insideSeen += entry.name.ends_with("inside.pas") ? 1 : 0;
        }
    }
    // The flag must be cleared before the join, or the join would wait for the swapper to use up
    // all its rounds.
    walking.store(false);
    swapper.join();
    EXPECT_EQ(escaped, 0) << "files listed from behind a link";
    // Without at least one exchange, or without any inside.pas seen, a count of zero escapes would
    // prove nothing.
    EXPECT_GT(exchanges.load(), 0);
    EXPECT_GT(insideSeen, 0u) << "the folders themselves are still walked";
}

TEST(TreeWalk, ListsAFileFarDeeperThanAPathCanName) {
    ComparisonFolder dir;
    const std::time_t when = localTime(2001, 11, 23, 0, 30);
    const std::string deep = dir.deepFile("tree", 500, "bottom.pas", 3, when);
    // Confirms that the path is longer than a system call accepts in one piece, so the file can be
    // reached only by going down in steps.
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    dir.file("tree/top.pas", 1, when);
    EntryList list;
    UnreadableFolders unreadable;
    ASSERT_TRUE(loadTreeOrFail(dir / "tree/*.*", list, {}, &unreadable));
    // The path of 5,500 bytes stays out of the failure's text.
    ASSERT_EQ(list.size(), 2u);
    // Listed names are relative to the root, so the leading "tree/" is cut from the path before
    // comparing.
    EXPECT_TRUE(list[0].name == deep.substr(std::string("tree/").size()));
    // The right size shows that the file's details, not just its name, were read at that depth.
    EXPECT_EQ(list[0].size, 3u);
    EXPECT_EQ(list[1].name, "top.pas");
    EXPECT_TRUE(unreadable.empty());
}

TEST(TreeWalk, KeepsWhatItCouldReadAndNamesEachFolderItCouldNot) {
    ComparisonFolder dir;
    const std::time_t when = localTime(2001, 11, 23, 0, 30);
    // The temporary folder is made 0700; without this the other user could not even reach the tree
    // inside it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const char* name : {"tree/a.pas", "tree/open/b.pas", "tree/locked/c.pas",
                             "tree/open/shut/d.pas", "tree/listonly/e.pas", "tree/z.pas"}) {
        dir.file(name, 1, when);
    }
    // Closed; and one whose names can be read but not its files.
    const std::pair<const char*, mode_t> modes[] = {
        {"tree/locked", 0}, {"tree/open/shut", 0}, {"tree/listonly", 0444}};
    for (const auto& [name, mode] : modes) {
        ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
    }
    EntryList list;
    UnreadableFolders unreadable;
    {
        // The inner block ends the borrowed identity before the modes are restored, since "nobody"
        // may not change the modes of root's folders.
        const testing::ReadingAsOtherUser other;
        ASSERT_TRUE(loadTreeOrFail(dir / "tree/*.*", list, {}, &unreadable));
    }
    for (const auto& [name, mode] : modes) {
        ::chmod((dir / name).c_str(), 0755);
    }
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a.pas", "open/b.pas", "z.pas"}));
    // The unreadable folders come back in path order, not in the order they were closed.
    // tree/listonly counts as unreadable as a whole: its names can be read, but without search
    // permission e.pas cannot be examined.
    EXPECT_EQ(unreadable, (UnreadableFolders{dir / "tree/listonly", dir / "tree/locked",
                                             dir / "tree/open/shut"}));

    // A side that cannot be read at all is still the error it was.
    EXPECT_THROW(loadTreeOrFail(dir / "tree/a.pas/*.*", list, {}, &unreadable), EInOutError);
}

TEST(UnreadableFolders, OneBoxTellsTheCountAndTheFirstFive) {
    EXPECT_EQ(unreadableFoldersMessage({}), "");
    EXPECT_EQ(unreadableFoldersMessage({"/src/a"}), "Répertoire(s) illisible(s) : 1\r/src/a");
    const UnreadableFolders seven = {"/s/1", "/s/2", "/s/3", "/s/4", "/s/5", "/s/6", "/s/7"};
    // The first line counts all seven, five are named, and the closing "…" stands for the other
    // two. "\r" separates the lines.
    EXPECT_EQ(unreadableFoldersMessage(seven),
              "Répertoire(s) illisible(s) : 7\r/s/1\r/s/2\r/s/3\r/s/4\r/s/5\r…");
}

} // namespace
} // namespace qb::dircompare
