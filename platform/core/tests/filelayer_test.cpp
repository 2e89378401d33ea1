// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/filebytes.h"
#include "platform/core/pathstatus.h"
#include "platform/core/readablefile.h"
#include "platform/core/replacingfile.h"
#include "testsupport.h"
#include "testsupport/immutable.h"
#include "testsupport/smalldisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qb {
namespace {

using qb::testing::readFile;
using qb::testing::TempDir;
using qb::testing::writeFile;

// Exercises the file layer on real temporary folders: opening for reading, path status, and above
// all ReplacingFile, whose rule is that a target holds its old content until commit and no stray
// file stays behind. The tests usually write through replaceWith, then look at the result with
// lstatOf, readFile and entries, the last catching leftover names. Several give the target a
// second hard link to force the path that writes in place. Cases that need root, a small disk or
// an immutable folder are skipped or narrowed when the machine cannot provide them.
std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// lstat, not stat, so a symbolic link is described itself and not the file it names.
struct stat lstatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The ASSERT leaves this helper without committing, and the calling test goes on. A Failure from
// the constructor or from commit passes through to the caller.
void replaceWith(const std::string& path, std::string_view content,
                 const ReplacingFile::Options& options = {}) {
    ReplacingFile file(path, options);
    ASSERT_TRUE(writeAll(file.fd(), content.data(), content.size()));
    file.commit();
}

TEST(OpenForReading, RefusesAnythingButARegularFileWithoutBlocking) {
    TempDir dir;
    writeFile(dir.file("plain"), "12345");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("plain", dir.file("link").c_str()), 0);

    const ReadableFile plain = openForReading(dir.file("plain"));
    EXPECT_TRUE(plain.isFile());
    EXPECT_EQ(plain.size(), 5u);
    EXPECT_TRUE(openForReading(dir.file("link")).isFile()) << "a link is followed";
    // A FIFO without a writer would block a plain open for ever; it opens and is no file.
    for (const std::string& name : {dir.path(), dir.file("fifo"), std::string("/dev/null")}) {
        const ReadableFile other = openForReading(name);
        EXPECT_TRUE(other.opened()) << name;
        EXPECT_FALSE(other.isFile()) << name;
    }
    const ReadableFile missing = openForReading(dir.file("missing"));
    EXPECT_FALSE(missing.opened());
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(notAFileMessage("/x/FIFO.DB"), "/x/FIFO.DB n'est pas un fichier");
}

TEST(PathStatus, FollowsLinksAsStatDoes) {
    TempDir dir;
    writeFile(dir.file("plain"), "x");
    dir.mkdir("folder");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("plain", dir.file("to-plain").c_str()), 0);
    ASSERT_EQ(::symlink("folder", dir.file("to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("gone", dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("to-folder", dir.file("to-link").c_str()), 0);

    struct Case {
        std::string path;
        bool exists;
        bool directory;
    };
    // "to-link" passes through two links. "dangling" exists as a link yet counts as missing,
    // because its target "gone" does, and "plain/below" asks for an entry inside a regular file.
    const std::vector<Case> cases = {
        {dir.file("plain"), true, false},
        {dir.file("folder"), true, true},
        {dir.file("folder/"), true, true},
        {dir.file("fifo"), true, false},
        {dir.file("to-plain"), true, false},
        {dir.file("to-folder"), true, true},
        {dir.file("to-link"), true, true},
        {dir.file("dangling"), false, false},
        {dir.file("missing"), false, false},
        {dir.file("plain/below"), false, false},
        {"", false, false},
        {"/dev/null", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathExists(c.path), c.exists) << c.path;
        EXPECT_EQ(isDirectory(c.path), c.directory) << c.path;
    }
}

// Writing through the link must land in real.ini: renaming a new file over the link's own name
// would turn the link into a plain file. The new content also has to carry over the 0640 set
// beforehand.
TEST(ReplacingFile, ReplacesTheFileALinkNamesAndKeepsItsModeAndOwner) {
    TempDir dir;
    writeFile(dir.file("real.ini"), "old");
    ASSERT_EQ(::chmod(dir.file("real.ini").c_str(), 0640), 0);
    // Giving a file to another owner takes root, so owner and group are checked only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir.file("real.ini").c_str(), 1234, 5678), 0);
    }
    ASSERT_EQ(::symlink("real.ini", dir.file("link.ini").c_str()), 0);

    replaceWith(dir.file("link.ini"), "new");

    EXPECT_TRUE(S_ISLNK(lstatOf(dir.file("link.ini")).st_mode)) << "the link keeps its place";
    EXPECT_EQ(readFile(dir.file("real.ini")), "new");
    const struct stat real = lstatOf(dir.file("real.ini"));
    EXPECT_EQ(real.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(real.st_uid, 1234u);
        EXPECT_EQ(real.st_gid, 5678u);
    }
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"link.ini", "real.ini"}));
}

TEST(ReplacingFile, ADanglingLinkCreatesTheFileItNamesWithTheModeLessTheUmask) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    ASSERT_EQ(::symlink("sub/made.txt", dir.file("link.txt").c_str()), 0);
    // The umask belongs to the whole process, so it is put back before the checks. 0755 less 027
    // is 0750, and the 0640 expected of made.txt is what 0666 less 027 gives.
    const mode_t mask = ::umask(027);
    replaceWith(dir.file("link.txt"), "made");
    replaceWith(dir.file("copy.txt"), "copied", {0755, false});
    ::umask(mask);

    EXPECT_TRUE(S_ISLNK(lstatOf(dir.file("link.txt")).st_mode));
    EXPECT_EQ(readFile(dir.file("sub/made.txt")), "made");
    EXPECT_EQ(lstatOf(dir.file("sub/made.txt")).st_mode & 07777, 0640u);
    EXPECT_EQ(lstatOf(dir.file("copy.txt")).st_mode & 07777, 0750u);
}

TEST(ReplacingFile, NothingChangesUntilCommitAndNothingIsLeftWithoutIt) {
    TempDir dir;
    writeFile(dir.file("form.dfm"), "old");
    {
        // The inner block ends without commit, so the destructor runs between the two checks of
        // the old content.
        ReplacingFile file(dir.file("form.dfm"));
        ASSERT_TRUE(writeAll(file.fd(), "half", 4));
        EXPECT_EQ(readFile(dir.file("form.dfm")), "old");
    }
    EXPECT_EQ(readFile(dir.file("form.dfm")), "old");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"form.dfm"});

    // A writer killed halfway (a copy of a large file) leaves no file behind either.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL lets no destructor run, so the part-written file has to vanish by the system's
        // own doing when the process ends.
        ReplacingFile file(dir.file("new.bin"));
        static_cast<void>(writeAll(file.fd(), "partial", 7));
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"form.dfm"});
}

// A rename would give a.ini a new inode and leave b.ini with the old content; the unchanged inode
// shows that the shared file itself was rewritten.
TEST(ReplacingFile, AFileOfSeveralHardLinksIsWrittenInPlace) {
    TempDir dir;
    writeFile(dir.file("a.ini"), "old content");
    ASSERT_EQ(::link(dir.file("a.ini").c_str(), dir.file("b.ini").c_str()), 0);
    const ino_t inode = lstatOf(dir.file("a.ini")).st_ino;

    replaceWith(dir.file("a.ini"), "new");

    EXPECT_EQ(lstatOf(dir.file("a.ini")).st_ino, inode);
    EXPECT_EQ(readFile(dir.file("b.ini")), "new") << "the two names stay one file";
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"a.ini", "b.ini"}));
}

// Content that shows where a torn write stopped.
std::string numberedLines(std::size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += "line " + std::to_string(line) + "\r\n";
    }
    text.resize(bytes);
    return text;
}

// A file written in place cannot be swapped in whole by a rename, so running out of room must
// still leave the old bytes as they were. The second name forces that path on both kinds of disk.
TEST(ReplacingFile, AFullDiskNeverTearsAFileWrittenInPlace) {
    using Disk = testing::SmallDisk;
    std::string skipped;
    for (const Disk::Kind kind : {Disk::Kind::Reserving, Disk::Kind::NotReserving}) {
        Disk disk(kind);
        if (!disk.active()) {
            skipped += disk.reason() + "; ";
            continue;
        }
        const std::string target = disk.file("form.txt");
        const std::string old = "object Form1\r\nend\r\n";
        writeFile(target, old);
        ASSERT_EQ(::link(target.c_str(), disk.file("form.bak").c_str()), 0);
        const std::string grown = numberedLines(96 * 1024);
        disk.leaveRoomForOneCopy(grown.size(), old.size());
        try {
            replaceWith(target, grown);
            ADD_FAILURE() << "the content did not fit, yet the write succeeded";
        } catch (const ReplacingFile::Failure& failure) {
            EXPECT_EQ(failure.step(), ReplacingFile::Step::Write);
            EXPECT_EQ(failure.error(), ENOSPC);
        }
        EXPECT_TRUE(readFile(target) == old) << "the file is as it was";
        EXPECT_EQ(disk.names(), (std::set<std::string>{"form.bak", "form.txt"}));
    }
    // Skipping waits for the loop to end, so a kind that is available is still tested when the
    // other is not.
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
}

TEST(ReplacingFile, AShorterContentWrittenInPlaceNeedsNoMoreRoom) {
    using Disk = testing::SmallDisk;
    for (const Disk::Kind kind : {Disk::Kind::Reserving, Disk::Kind::NotReserving}) {
        Disk disk(kind);
        if (!disk.active()) {
            continue;
        }
        const std::string target = disk.file("form.txt");
        writeFile(target, numberedLines(96 * 1024));
        ASSERT_EQ(::link(target.c_str(), disk.file("form.bak").c_str()), 0);
        // 20480 bytes, with 8192 to spare, leave 28672 free: a second copy would need 40960.
        const std::string shorter = numberedLines(20 * 1024);
        // Room for the staged content (and the blocks that index it), not for a second copy.
        disk.leaveFree(shorter.size() + 8 * 1024);
        // The target already has blocks for more than the new content, so only the staged copy
        // takes free room.
        replaceWith(target, shorter);
        EXPECT_TRUE(readFile(disk.file("form.bak")) == shorter);
    }
}

// A link, a second hard link and the input's own name lead to the same file, so comparing paths
// would not be enough. The constructor throws, before a byte is written.
TEST(ReplacingFile, NeverReplacesOneOfItsInputs) {
    TempDir dir;
    writeFile(dir.file("MAIN.DFM"), "binary form");
    ASSERT_EQ(::symlink("MAIN.DFM", dir.file("LINK.TXT").c_str()), 0);
    ASSERT_EQ(::link(dir.file("MAIN.DFM").c_str(), dir.file("HARD.TXT").c_str()), 0);
    const std::vector<InputFile> inputs = inputFileAt(dir.file("MAIN.DFM"));
    for (const char* name : {"LINK.TXT", "HARD.TXT", "MAIN.DFM"}) {
        try {
            ReplacingFile file(dir.file(name), {.inputs = inputs});
            ADD_FAILURE() << name << " would replace the file read";
        } catch (const EOwnInputError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Le fichier " + dir.file(name) + " est aussi le fichier lu " +
                          dir.file("MAIN.DFM") + " : il ne peut pas être remplacé");
        }
    }
    EXPECT_EQ(readFile(dir.file("MAIN.DFM")), "binary form");
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"HARD.TXT", "LINK.TXT", "MAIN.DFM"}));
    replaceWith(dir.file("OTHER.TXT"), "text", {.inputs = inputs});
    EXPECT_EQ(readFile(dir.file("OTHER.TXT")), "text");
}

TEST(ReplacingFile, WritesFromAnOpenFolderWhateverItsPathBecomes) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("tree"));
    std::filesystem::create_directory(dir.file("outside"));
    // The descriptor is opened before the rename, so it goes on naming the folder now called
    // "moved".
    const UniqueFd folder(::open(dir.file("tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    // The folder moves away and a link to another takes its name.
    std::filesystem::rename(dir.file("tree"), dir.file("moved"));
    ASSERT_EQ(::symlink("outside", dir.file("tree").c_str()), 0);
    {
        // The path handed over beside the descriptor now leads through the link into "outside";
        // following it would put new.txt there, which the last check rules out.
        ReplacingFile file(folder.get(), "new.txt", dir.file("tree/new.txt"), {});
        ASSERT_TRUE(writeAll(file.fd(), "inside", 6));
        file.commit();
    }
    EXPECT_EQ(readFile(dir.file("moved/new.txt")), "inside");
    EXPECT_TRUE(entries(dir.file("outside")).empty());
}

TEST(ReplacingFile, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    TempDir dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    writeFile(folder + "/listing.txt", "a long old listing");
    // Set after listing.txt is written, as the folder takes no new entries from here on, and
    // declared after `dir` so that it is destroyed first.
    const testing::ImmutableFile locked(folder);
    if (!locked.active()) {
        GTEST_SKIP() << "folders cannot be made immutable here";
    }
    replaceWith(folder + "/listing.txt", "new");
    // Three bytes over eighteen: the rest of the old listing must be cut off.
    EXPECT_EQ(readFile(folder + "/listing.txt"), "new");
    try {
        ReplacingFile file(folder + "/other.txt");
        ADD_FAILURE() << "a new file was made in a folder that takes none";
    } catch (const ReplacingFile::Failure& failure) {
        EXPECT_EQ(failure.step(), ReplacingFile::Step::Create);
        EXPECT_EQ(failure.error(), EPERM);
    }
}

// By default the constructor refuses a device; the `true` in the options lets one be written into,
// but does not extend to folders.
TEST(ReplacingFile, RefusesAFolderOrADeviceUnlessDevicesAreWrittenInto) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    for (const std::string& path : {dir.file("sub"), std::string("/dev/null")}) {
        try {
            ReplacingFile file(path);
            ADD_FAILURE() << path;
        } catch (const ReplacingFile::Failure& failure) {
            EXPECT_EQ(failure.step(), ReplacingFile::Step::Create) << path;
        }
    }
    replaceWith("/dev/null", "export", {0666, true});
    // Still a character device: the text went into it, and no regular file took its name.
    EXPECT_TRUE(S_ISCHR(lstatOf("/dev/null").st_mode));
    EXPECT_THROW(ReplacingFile(dir.file("sub"), {0666, true}), ReplacingFile::Failure);
}

} // namespace
} // namespace qb
