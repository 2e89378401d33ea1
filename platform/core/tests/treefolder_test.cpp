// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/treefolder.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {
namespace {

using qb::testing::TempDir;
using qb::testing::writeFile;

// Tests opening folders below a root descriptor one name at a time, without following links on the
// way. The fixture builds a small tree with links leading out of it and within it, then opens the
// root that its tests start from. The tests identify a folder by its device and inode rather than
// by its path, and look at where and why a walk stopped. The last ones cover a path too long for a
// single system call and the helpers that split and display stored paths.
struct stat statOf(int fd) {
    struct stat info {};
    EXPECT_EQ(::fstat(fd, &info), 0);
    return info;
}

// Device and inode together identify a file, however it was reached. stat follows links, so the
// path should name the real folder.
bool sameFile(int fd, const std::string& path) {
    struct stat there {};
    const struct stat here = statOf(fd);
    return ::stat(path.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
           here.st_ino == there.st_ino;
}

// "units/deep" below the root, beside a link to a folder outside the tree, a link inside
// it, and a plain file where a folder could be.
class TreeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.mkdir("root/units/deep");
        dir.mkdir("outside/deep");
        writeFile(dir / "root/units/file", "x");
        ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "root/escape").c_str()), 0);
        // A relative target is resolved from the folder holding the link, so this one leads to
        // root/units/deep and stays inside the tree.
        ASSERT_EQ(::symlink("deep", (dir / "root/units/inner").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "root").c_str(), (dir / "chosen").c_str()), 0);
        // Only the root itself may be reached through a link. The assertion stops the test here if
        // it wasn't opened, since the test bodies use its descriptor.
        root = openTreeRoot(dir / "chosen");
        ASSERT_TRUE(root.valid()) << "a root chosen through a link is followed";
    }

    // Members are destroyed in reverse order, so root goes before the folder it refers to.
    TempDir dir;
    UniqueFd root;
};

TEST_F(TreeFolderTest, ReachesFoldersByNameAndRefusesLinksAndFilesOnTheWay) {
    struct Case {
        const char* relative;
        const char* reached; // below dir; empty when refused
        const char* stopped;
    };
    // Repeated and trailing slashes are ignored. A link is refused even when it stays inside the
    // tree, and so are "." and "..". The stopped path ends with the refused name: "escape/deep"
    // stops at "escape".
    const Case cases[] = {
        {"", "root", ""},
        {"units", "root/units", ""},
        {"units/deep", "root/units/deep", ""},
        {"units//deep/", "root/units/deep", ""},
        {"escape", "", "escape"},
        {"escape/deep", "", "escape"},
        {"units/inner", "", "units/inner"},
        {"units/file/x", "", "units/file"},
        {"units/..", "", "units/.."},
        {"./units", "", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const FolderReach reach = openFolderBelow(root.get(), c.relative);
        if (*c.reached != '\0') {
            ASSERT_TRUE(reach.reached()) << reach.error;
            EXPECT_TRUE(sameFile(reach.fd.get(), dir / c.reached));
        } else {
            EXPECT_FALSE(reach.reached());
            EXPECT_TRUE(reach.refused()) << reach.error;
            EXPECT_EQ(reach.stopped, c.stopped);
        }
    }
    // A missing folder is an error but not a refusal, and the walk reports the first missing name,
    // not the deeper one.
    const FolderReach missing = openFolderBelow(root.get(), "units/gone/deeper");
    EXPECT_FALSE(missing.reached());
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.refused());
    EXPECT_EQ(missing.stopped, "units/gone");

    EXPECT_TRUE(openSubfolder(root.get(), "units").valid());
    for (const char* name : {"escape", "units/file", "nothing"}) {
        // Cleared so that a value left by an earlier call can't pass for this one's.
        errno = 0;
        EXPECT_FALSE(openSubfolder(root.get(), name).valid()) << name;
        EXPECT_EQ(errno, std::string(name) == "nothing" ? ENOENT : ENOTDIR) << name;
    }
}

TEST_F(TreeFolderTest, MakesTheFoldersThatAreMissingButNeverBehindALink) {
    // The last argument asks for missing folders to be made. Here "units" exists, and the two
    // names below it don't.
    const FolderReach made = openFolderBelow(root.get(), "units/new/newer", true);
    ASSERT_TRUE(made.reached()) << made.error;
    EXPECT_TRUE(sameFile(made.fd.get(), dir / "root/units/new/newer"));
    EXPECT_TRUE(S_ISDIR(statOf(made.fd.get()).st_mode));

    const FolderReach refused = openFolderBelow(root.get(), "escape/made", true);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.stopped, "escape");
    // Looks behind the link, where a walk that followed it would have made the folder.
    EXPECT_FALSE(qb::testing::fileExists(dir / "outside/made"));
}

TEST(TreeFolder, ReachesAFolderFarDeeperThanAPathCanName) {
    TempDir dir;
    const UniqueFd root = openTreeRoot(dir.path());
    ASSERT_TRUE(root.valid());
    std::string relative;
    // Each name has 16 characters, so 500 of them with 499 slashes give 8499, beyond the 4096 of
    // PATH_MAX on Linux.
    for (int level = 0; level < 500; ++level) {
        relative.append(relative.empty() ? "" : "/").append("level-0123456789");
    }
    ASSERT_GT(relative.size(), static_cast<std::size_t>(PATH_MAX));
    const FolderReach made = openFolderBelow(root.get(), relative, true);
    ASSERT_TRUE(made.reached()) << made.error;
    // Made relative to the descriptor, because the full path would be too long for mkdir.
    ASSERT_EQ(::mkdirat(made.fd.get(), "bottom", 0755), 0);

    const FolderReach reached = openFolderBelow(root.get(), relative + "/bottom");
    ASSERT_TRUE(reached.reached()) << reached.error;
    const FolderReach parent = openFolderBelow(reached.fd.get(), "");
    EXPECT_TRUE(parent.reached()) << "the root itself, a descriptor of its own";
    // Two distinct descriptors, so closing one leaves the other usable.
    EXPECT_NE(parent.fd.get(), reached.fd.get());
}

TEST(StoredPath, CutsBeforeTheLastNameAndShowsBelowTheRoot) {
    EXPECT_EQ(splitStoredPath("units/deep/a.pas").folder, "units/deep");
    EXPECT_EQ(splitStoredPath("units/deep/a.pas").name, "a.pas");
    EXPECT_EQ(splitStoredPath("a.pas").folder, "");
    EXPECT_EQ(splitStoredPath("a.pas").name, "a.pas");

    EXPECT_EQ(shownBelow("/home/jo/src/", "units/deep"), "/home/jo/src/units/deep");
    EXPECT_EQ(shownBelow("/home/jo/src", "units"), "/home/jo/src/units");
    // With nothing below it, the root loses its trailing slash, except for "/", which would
    // otherwise become empty.
    EXPECT_EQ(shownBelow("/home/jo/src/", ""), "/home/jo/src");
    EXPECT_EQ(shownBelow("/", ""), "/");
    EXPECT_EQ(noLongerAFolderMessage("/home/jo/src/units"),
              "/home/jo/src/units n'est plus un répertoire");
}

} // namespace
} // namespace qb
