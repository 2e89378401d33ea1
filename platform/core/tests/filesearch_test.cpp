// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/filesearch.h"

#include "platform/core/dosstamp.h"
#include "platform/core/errors.h"
#include "testsupport.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qb;

// A directory holding one entry of every kind the attribute rule tells apart.
class FileSearchTest : public ::testing::Test {
protected:
    // Builds nine entries: three plain files counting the link to one, a hidden file, a plain and
    // a hidden directory, a link to a directory, a dangling link and a FIFO. Tests rely on this
    // exact set, so an entry added here changes the expected lists and the count of nine.
    void SetUp() override {
        qb::testing::writeFile(dir.file("a.txt"), "hello");
        qb::testing::writeFile(dir.file("ro.txt"), "");
        ASSERT_EQ(chmod(dir.file("ro.txt").c_str(), 0444), 0);
        qb::testing::writeFile(dir.file(".hidden"), "x");
        ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.file(".git").c_str(), 0755), 0);
        ASSERT_EQ(symlink("a.txt", dir.file("link.txt").c_str()), 0);
        ASSERT_EQ(symlink("sub", dir.file("linkdir").c_str()), 0);
        ASSERT_EQ(symlink("missing", dir.file("dangling.txt").c_str()), 0);
        ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
        // 2026-07-14 12:30:11 UTC, an odd second.
        const timespec times[2] = {{1784032211, 0}, {1784032211, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, dir.file("a.txt").c_str(), times, 0), 0);
    }

    // Sorts the names because a directory is read in no defined order. Expected lists must be in
    // byte order too, which puts ".git" before "a.txt" and "link.txt" before "linkdir".
    std::vector<std::string> names(std::string_view mask, std::uint8_t attributes) {
        std::vector<std::string> out;
        for (const auto& f : findFiles(dir.path(), mask, attributes)) {
            out.push_back(f.name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Asks for every attribute, so hidden and special entries are in the map as well.
    std::map<std::string, FoundFile> byName() {
        std::map<std::string, FoundFile> out;
        for (auto& f : findFiles(dir.path(), "*", faAnyFile)) {
            out[f.name] = f;
        }
        return out;
    }

    // Stamps are in local time, so the zone is fixed to UTC for the whole life of the fixture.
    qb::testing::TimeZoneGuard utc{"UTC0"};
    qb::testing::TempDir dir;
};

using Names = std::vector<std::string>;

// Hidden, directory and system entries are listed only when the mask has their bit, and an entry
// with two of these needs both: faHidden alone finds ".hidden" but not ".git". The read-only and
// archive bits exclude nothing, so ro.txt appears even with mask 0. Links count as what they point
// to, and a dangling one counts as a system file, like the FIFO.
TEST_F(FileSearchTest, AttributeMaskFollowsTheDosRule) {
    struct Case {
        std::uint8_t mask;
        Names expected;
    };
    const Names plain = {"a.txt", "link.txt", "ro.txt"};
    const Case cases[] = {
        {0, plain},
        {faArchive, plain},
        {faReadOnly | faArchive, plain},
        {faDirectory, {"a.txt", "link.txt", "linkdir", "ro.txt", "sub"}},
        {faHidden, {".hidden", "a.txt", "link.txt", "ro.txt"}},
        {faHidden | faDirectory,
         {".git", ".hidden", "a.txt", "link.txt", "linkdir", "ro.txt", "sub"}},
        {faSysFile, {"a.txt", "dangling.txt", "link.txt", "pipe", "ro.txt"}},
        {faAnyFile,
         {".git", ".hidden", "a.txt", "dangling.txt", "link.txt", "linkdir", "pipe", "ro.txt",
          "sub"}},
    };
    for (const auto& c : cases) {
        // The cast makes the mask print as a number; a std::uint8_t would print as a character.
        EXPECT_EQ(names("*.*", c.mask), c.expected) << "mask " << int(c.mask);
    }
}

TEST_F(FileSearchTest, MaskFiltersNamesOnly) {
    // Letter case is ignored in the mask.
    EXPECT_EQ(names("*.TXT", faAnyFile), (Names{"a.txt", "dangling.txt", "link.txt", "ro.txt"}));
    // A mask ending in a dot selects names without an extension. The FIFO has none either, but its
    // system attribute keeps it out under faDirectory.
    EXPECT_EQ(names("*.", faDirectory), (Names{"linkdir", "sub"}));
    EXPECT_EQ(names("?.txt", 0), (Names{"a.txt"}));
    // No match gives an empty list and no error, unlike a directory that cannot be read.
    EXPECT_EQ(names("nothing*", faAnyFile), Names{});
}

TEST_F(FileSearchTest, EntriesCarryKindSizeStampAndLinkFlag) {
    auto found = byName();
    // Stops here if an entry is lacking, because the lookups below would silently insert an empty
    // one.
    ASSERT_EQ(found.size(), 9u);
    struct Case {
        const char* name;
        std::uint8_t attributes;
        bool isSymlink;
    };
    const Case cases[] = {
        {"a.txt", faArchive, false},
        {"ro.txt", faReadOnly | faArchive, false},
        {".hidden", faHidden | faArchive, false},
        {"sub", faDirectory, false},
        {".git", faHidden | faDirectory, false},
        {"link.txt", faArchive, true},
        {"linkdir", faDirectory, true},
        {"dangling.txt", faSysFile, true},
        {"pipe", faSysFile, false},
    };
    for (const auto& c : cases) {
        const FoundFile& f = found[c.name];
        EXPECT_EQ(f.attributes, c.attributes) << c.name;
        EXPECT_EQ(f.isSymlink, c.isSymlink) << c.name;
    }
    EXPECT_EQ(found["a.txt"].size, 5);
    EXPECT_EQ(found["link.txt"].size, 5); // the link's target, followed
    EXPECT_EQ(found["a.txt"].stamp, packDosStamp({2026, 7, 14, 12, 30, 10}));
    EXPECT_EQ(found["link.txt"].stamp, found["a.txt"].stamp);
}

TEST_F(FileSearchTest, UnreadableDirectoriesRaiseInOutErrors) {
    struct Case {
        std::string path;
        int code;
    };
    // Both cases report code 3, path not found, and not the code 2 that a missing file gets when
    // it is opened.
    const Case cases[] = {
        {dir.file("missing"), 3}, {dir.file("a.txt"), 3}, // a file where a directory was expected
    };
    for (const auto& c : cases) {
        try {
            findFiles(c.path, "*.*", faAnyFile);
            ADD_FAILURE() << c.path;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.code(), c.code) << c.path;
            EXPECT_STREQ(e.what(), "Chemin non trouvé");
        }
    }
}

TEST_F(FileSearchTest, AttributesOfOnePath) {
    // One object is reused for all the calls, so each success is asserted before its fields are
    // read; otherwise values of an earlier call could pass.
    FoundFile f;
    ASSERT_TRUE(fileAttributes(dir.file("ro.txt"), f));
    EXPECT_EQ(f.name, "ro.txt");
    EXPECT_EQ(f.attributes, faReadOnly | faArchive);
    ASSERT_TRUE(fileAttributes(dir.file("dangling.txt"), f));
    EXPECT_EQ(f.attributes, faSysFile);
    // A trailing slash must not hide the leading dot of the last name, which makes the directory
    // hidden.
    ASSERT_TRUE(fileAttributes(dir.file(".git") + "/", f));
    EXPECT_EQ(f.attributes, faHidden | faDirectory);
    ASSERT_TRUE(fileAttributes(dir.path() + "/.", f));
    EXPECT_EQ(f.attributes, faDirectory); // "." names the directory, it is not hidden
    EXPECT_FALSE(fileAttributes(dir.file("missing"), f));
    EXPECT_FALSE(fileAttributes("", f));
}

TEST(JoinPath, PutsExactlyOneSlashBetween) {
    struct Case {
        const char* directory;
        const char* name;
        const char* joined;
    };
    // Slashes on both sides of the joint shrink to one. An empty directory adds none, since
    // "/a.pas" would turn a relative name into one at the root.
    const Case cases[] = {
        {"/work", "a.pas", "/work/a.pas"},
        {"/work/", "a.pas", "/work/a.pas"},
        {"/work//", "/a.pas", "/work/a.pas"},
        {"/", "etc", "/etc"},
        {"", "a.pas", "a.pas"},
        {".", "a.pas", "./a.pas"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinPath(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
    }
}

} // namespace
