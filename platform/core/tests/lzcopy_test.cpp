// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/lzcopy.h"

#include "platform/core/uniquefd.h"
#include "testsupport.h"
#include "testsupport/lzcompress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qb {
namespace {

using qb::testing::readFile;
using qb::testing::TempDir;
using qb::testing::writeFile;

// Bytes that are neither all alike nor random, so that the LZ form is much shorter than
// the file while every byte value occurs.
std::string sampleBytes(std::size_t size) {
    // The seed is fixed, so the same size gives the same bytes in every run, and a shorter sample
    // is the beginning of a longer one.
    std::string bytes;
    bytes.reserve(size);
    std::uint32_t noise = 12345;
    while (bytes.size() < size) {
        noise = noise * 1103515245u + 12345u;
        // The test and the byte come from the upper bits because the low bits of such a generator
        // repeat after short cycles. About one step in seven adds a single byte, the others a text
        // of 36.
        if ((noise >> 16) % 7 == 0) {
            bytes.push_back(static_cast<char>(noise >> 24));
        } else {
            bytes.append("unit Unit1; interface uses Windows; ");
        }
    }
    // The last text can run up to 35 bytes past the wanted size. For size 0 the loop does not run
    // and the result is empty.
    bytes.resize(size);
    return bytes;
}

// The LZ form of `path`, made by mscompress beside it.
std::string lzCompress(const std::string& path) {
    // The full qualification is needed: a bare lzCompress would find this very function and
    // recurse.
    const std::string compressed = qb::testing::lzCompress(path);
    EXPECT_FALSE(compressed.empty()) << "mscompress failed";
    EXPECT_TRUE(isLzCompressed(readFile(compressed))) << "not in the LZ format";
    return compressed;
}

// Follows a link to the file it names. After a failed stat the zeroed structure gives a time of 0,
// and the test is already marked as failed.
struct timespec modificationTime(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

// The first entry is the access time, the second the modification time. A failed ASSERT leaves
// only this helper, not the test that called it. Writing to the file afterwards would replace the
// time, so call this last.
void setModificationTime(const std::string& path, std::time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Describes the link itself where stat would describe the file behind it; the checks that a link
// is still a link depend on that.
struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The mask drops the file type and keeps the permission bits along with set-user-ID, set-group-ID
// and sticky.
mode_t permissions(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// A set, because a folder is listed in no particular order. Links count under their own names and
// are not followed.
std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class LzCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(sourceDir.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(targetDir.c_str(), 0755), 0);
    }

    // Must stay ahead of sourceDir and targetDir: members are initialised in the order of
    // declaration, and both take their paths from it.
    TempDir dir;
    const std::string sourceDir = dir.file("source");
    const std::string targetDir = dir.file("target");
    // Holds the faults given by setFaults. GoogleTest builds a new fixture for each test, so they
    // do not reach from one test into the next.
    LzCopyService copier;
};

TEST_F(LzCopyTest, PlainFilesArriveExactlyWithTheSourcesTime) {
    // Empty, shorter than the LZ magic, around the copy buffer, and large.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{5}, std::size_t{256 * 1024 + 1}, std::size_t{3'000'000}}) {
        SCOPED_TRACE(size);
        const std::string source = sourceDir + "/file.bin";
        const std::string target = targetDir + "/file.bin";
        const std::string bytes = sampleBytes(size);
        writeFile(source, bytes);
        // Comes after the write, which would set the time to now. The nanoseconds are not zero so
        // that a copy keeping whole seconds only would be noticed.
        setModificationTime(source, 800'000'000, 123'456'789);

        EXPECT_EQ(copier.copy(source, target), static_cast<std::int64_t>(size));
        EXPECT_TRUE(readFile(target) == bytes);
        const timespec stamp = modificationTime(target);
        EXPECT_EQ(stamp.tv_sec, 800'000'000);
        EXPECT_EQ(stamp.tv_nsec, 123'456'789);
        EXPECT_TRUE(readFile(source) == bytes);
        // Without this the next size would replace an existing target instead of creating one.
        ASSERT_EQ(::unlink(target.c_str()), 0);
    }
}

TEST_F(LzCopyTest, AnLzFileArrivesExpanded) {
    const std::string original = sampleBytes(100'000);
    const std::string plain = sourceDir + "/UNIT1.PAS";
    writeFile(plain, original);
    const std::string compressed = lzCompress(plain);
    const std::string packedBytes = readFile(compressed);
    // Makes sure the packed form really differs in length, so that a copy of the packed bytes
    // cannot pass for an expanded one.
    ASSERT_LT(packedBytes.size(), original.size());
    setModificationTime(compressed, 700'000'000, 0);

    // The name still ends in an underscore: the file is expanded because of its content, and the
    // copy goes to exactly the path it was given.
    const std::string target = targetDir + "/UNIT1.PA_";
    // The result counts the bytes written after expansion, not those read.
    EXPECT_EQ(copier.copy(compressed, target), 100'000);
    EXPECT_TRUE(readFile(target) == original);
    EXPECT_EQ(modificationTime(target).tv_sec, 700'000'000);
    EXPECT_TRUE(readFile(compressed) == packedBytes) << "the source is left as it was";
}

TEST_F(LzCopyTest, NewTargetsTakeTheSourcesPermissionsReplacedOnesKeepTheirs) {
    const std::string source = sourceDir + "/run.sh";
    writeFile(source, "echo new\n");
    ASSERT_EQ(::chmod(source.c_str(), 0750), 0);
    // Makes the outcome independent of the caller's mask. 022 removes write access for group and
    // others, which 0750 does not grant, so the source's mode arrives whole.
    const mode_t mask = ::umask(022);
    const std::string fresh = targetDir + "/run.sh";
    EXPECT_EQ(copier.copy(source, fresh), 9);
    EXPECT_EQ(permissions(fresh), 0750u);

    const std::string kept = targetDir + "/kept.sh";
    writeFile(kept, "echo old\n");
    // 0604 differs from the source's 0750, so a copy that passed the source's permissions on would
    // show.
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    // Giving a file to another owner takes root's rights, so that half of the test runs for root
    // only.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(kept.c_str(), 1234, 5678), 0);
    }
    EXPECT_EQ(copier.copy(source, kept), 9);
    EXPECT_EQ(readFile(kept), "echo new\n");
    EXPECT_EQ(permissions(kept), 0604u);
    if (root) {
        struct stat st {};
        ASSERT_EQ(::stat(kept.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }
    ::umask(mask);
}

TEST_F(LzCopyTest, ALinkAtTheTargetKeepsItsPlaceAndTheFileItNamesIsReplaced) {
    const std::string source = sourceDir + "/a.txt";
    writeFile(source, "fresh");
    const std::string named = dir.file("elsewhere.txt");
    writeFile(named, "stale");
    const std::string link = targetDir + "/a.txt";
    ASSERT_EQ(::symlink(named.c_str(), link.c_str()), 0);

    EXPECT_EQ(copier.copy(source, link), 5);
    struct stat st {};
    // stat would follow the link and report a regular file even if the link were intact. A copy
    // that renamed its result over the link itself would fail the next check.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(named), "fresh");
}

TEST_F(LzCopyTest, CopiesBetweenOpenFoldersAsBetweenPaths) {
    // The folders are handed over as open descriptors and the names are resolved against them, by
    // the overload that takes descriptors.
    const UniqueFd from(::open(sourceDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd to(::open(targetDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(from.valid() && to.valid());
    const std::string bytes = sampleBytes(70'000);
    writeFile(sourceDir + "/a.bin", bytes);
    setModificationTime(sourceDir + "/a.bin", 800'000'000, 5);
    writeFile(targetDir + "/a.bin", "old");
    const std::string named = dir.file("elsewhere.bin");
    writeFile(named, "stale");
    ASSERT_EQ(::symlink(named.c_str(), (targetDir + "/linked.bin").c_str()), 0);
    // A second name of the source inside the target folder. It stays one while the cases run,
    // because the source is never replaced.
    ASSERT_EQ(::link((sourceDir + "/a.bin").c_str(), (targetDir + "/same.bin").c_str()), 0);

    struct Case {
        const char* sourceName;
        const char* targetName;
        std::int64_t result;
        std::string landing; // where the bytes arrive
    };
    const Case cases[] = {
        {"a.bin", "a.bin", 70'000, targetDir + "/a.bin"},
        {"a.bin", "new.bin", 70'000, targetDir + "/new.bin"},
        {"a.bin", "linked.bin", 70'000, named},
        {"a.bin", "same.bin", lz::badValue, ""},
        {"missing.bin", "b.bin", lz::badInHandle, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetName);
        EXPECT_EQ(copier.copy(from.get(), c.sourceName, to.get(), c.targetName,
                              targetDir + "/" + c.targetName),
                  c.result);
        // The landing place is empty for the cases that fail, which deliver nothing to compare.
        if (!c.landing.empty()) {
            EXPECT_TRUE(readFile(c.landing) == bytes);
            EXPECT_EQ(modificationTime(c.landing).tv_sec, 800'000'000);
        }
    }
    EXPECT_TRUE(S_ISLNK(lstatOf(targetDir + "/linked.bin").st_mode)) << "the link keeps its place";
    EXPECT_FALSE(qb::testing::entryExists(targetDir + "/b.bin"));
}

// An LZ file of a chosen method letter and stated length, with `data` as its LZSS stream.
std::string lzFile(char method, std::uint32_t statedLength, const std::string& data) {
    // Builds a header of 14 bytes: the magic, the method, one character and the length. The stated
    // length is not compared with the data, so a test can make them disagree, as lzFile('A', 4,
    // eightLiterals) does with a stream that yields eight bytes.
    std::string bytes(lzMagic);
    bytes.push_back(method);
    bytes.push_back('S'); // the name's missing last character
    // Lowest byte first: a length of 8 becomes 08 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((statedLength >> shift) & 0xFF));
    }
    return bytes + data;
}

// "ABCDEFGH" as eight literals behind one flag byte with every bit set.
const std::string eightLiterals = "\xFF"
                                  "ABCDEFGH";

TEST_F(LzCopyTest, EveryFailureGivesItsNumberAndLosesNothing) {
    const std::string plainBytes = sampleBytes(300'000);
    const std::string lzSourceDir = dir.file("lz");
    ASSERT_EQ(::mkdir(lzSourceDir.c_str(), 0755), 0);
    writeFile(lzSourceDir + "/BIG.DAT", plainBytes);
    const std::string packed = readFile(lzCompress(lzSourceDir + "/BIG.DAT"));
    ASSERT_GT(packed.size(), 1000u);

    struct Paths {
        std::string source;
        std::string target;
    };
    struct Case {
        const char* what;
        // A function and not ready paths, because both folders are emptied before each case and
        // its files can only be made after that.
        std::function<Paths()> setUp;
        CopyFaults faults;
        int expected;
    };
    // Nearly every case aims at this file or has it as the source; it is written afresh before
    // each setUp, which may then change its mode or link to it.
    const std::string precious = targetDir + "/precious.dat";
    const auto plainSource = [&](const std::string& bytes) {
        const std::string source = sourceDir + "/precious.dat";
        writeFile(source, bytes);
        return Paths{source, precious};
    };
    // The faults stand in the order read, write, end of the source, each a byte offset, and empty
    // braces mean no fault. {{}, 299'999} lets all but the last of 300'000 bytes be written. The
    // LZ file cut to 11 bytes keeps its magic, so it still counts as LZ, but has one of the four
    // length bytes.
    const Case cases[] = {
        {"a read fails at the first byte",
         [&] { return plainSource(plainBytes); },
         {0, {}},
         lz::readError},
        {"a read fails within the file",
         [&] { return plainSource(plainBytes); },
         {100'000, {}},
         lz::readError},
        {"the source shrinks underway (it ends before the size it had)",
         [&] { return plainSource(plainBytes); },
         {{}, {}, 100'000},
         lz::readError},
        {"an LZ source shrinks underway",
         [&] { return plainSource(packed); },
         {{}, {}, packed.size() / 2},
         lz::readError},
        {"the source is a FIFO, which would block",
         [&] {
             // Nobody writes to this FIFO, so a plain open for reading would wait and the test
             // would hang.
             const std::string fifo = sourceDir + "/fifo";
             ::mkfifo(fifo.c_str(), 0600);
             return Paths{fifo, precious};
         },
         {},
         lz::badInHandle},
        {"the target is a second name of the source",
         [&] {
             // Two names in two folders for one file: the paths tell nothing, only the identity of
             // the file does.
             const std::string source = sourceDir + "/linked.dat";
             ::link(precious.c_str(), source.c_str());
             return Paths{source, precious};
         },
         {},
         lz::badValue},
        {"a write fails at the first byte",
         [&] { return plainSource(plainBytes); },
         {{}, 0},
         lz::writeError},
        {"a write fails near the end",
         [&] { return plainSource(plainBytes); },
         {{}, 299'999},
         lz::writeError},
        {"a read of an LZ file fails",
         [&] { return plainSource(packed); },
         {packed.size() / 2, {}},
         lz::readError},
        {"a write of an expanded file fails",
         [&] { return plainSource(packed); },
         {{}, 200'000},
         lz::writeError},
        {"the source does not exist",
         [&] {
             return Paths{sourceDir + "/missing.dat", precious};
         },
         {},
         lz::badInHandle},
        {"the source is a directory",
         [&] {
             const std::string sub = sourceDir + "/sub";
             ::mkdir(sub.c_str(), 0755);
             return Paths{sub, precious};
         },
         {},
         lz::badInHandle},
        {"the target's directory does not exist",
         [&] {
             // The source is a good one, so the missing folder is the sole reason for the failure.
             Paths paths = plainSource("new");
             paths.target = targetDir + "/missing/precious.dat";
             return paths;
         },
         {},
         lz::badOutHandle},
        {"the target is a directory",
         [&] {
             Paths paths = plainSource("new");
             paths.target = targetDir + "/taken";
             ::mkdir(paths.target.c_str(), 0755);
             return paths;
         },
         {},
         lz::badOutHandle},
        {"the target is read-only",
         [&] {
             // The folder stays writable, so a new file could still be renamed over this one; the
             // mode of the target itself has to stop the copy, for root as well.
             Paths paths = plainSource("new");
             ::chmod(precious.c_str(), 0444);
             return paths;
         },
         {},
         lz::badOutHandle},
        {"the target is the source under another spelling",
         [&] {
             // The alias is a link to the target folder, so the two paths differ as text and lead
             // to the same file.
             const std::string source = targetDir + "/precious.dat";
             const std::string alias = dir.file("alias");
             ::symlink(targetDir.c_str(), alias.c_str());
             return Paths{dir.file("alias/precious.dat"), source};
         },
         {},
         lz::badValue},
        {"the target is the source",
         [&] {
             return Paths{precious, precious};
         },
         {},
         lz::badValue},
        {"an LZ file of another method",
         [&] { return plainSource(lzFile('B', 8, eightLiterals)); },
         {},
         lz::unknownAlgorithm},
        {"an LZ file cut short",
         [&] { return plainSource(packed.substr(0, packed.size() / 2)); },
         {},
         lz::readError},
        {"an LZ file whose data runs on past its length",
         [&] { return plainSource(lzFile('A', 4, eightLiterals)); },
         {},
         lz::readError},
        {"an LZ file cut within its header",
         [&] { return plainSource(packed.substr(0, 11)); },
         {},
         lz::readError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts every case from empty folders. The alias is removed as a link, and for the cases
        // that made none the call does nothing.
        std::filesystem::remove_all(sourceDir);
        std::filesystem::remove_all(targetDir);
        std::filesystem::remove(dir.file("alias"));
        ASSERT_EQ(::mkdir(sourceDir.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(targetDir.c_str(), 0755), 0);
        writeFile(precious, "precious bytes");
        const Paths paths = c.setUp();
        // Taken after setUp, which may itself add an entry to the target folder, such as the
        // directory "taken".
        const std::set<std::string> namesBefore = namesIn(targetDir);

        // Set for every case, also with no faults, or those of the case before would still be in
        // force.
        copier.setFaults(c.faults);
        EXPECT_EQ(copier.copy(paths.source, paths.target), c.expected);

        // Compares whole listings, so a temporary file left by a failed copy shows whatever its
        // name is.
        EXPECT_EQ(namesIn(targetDir), namesBefore) << "no stray file";
        EXPECT_EQ(readFile(precious), "precious bytes") << "the target is left as it was";
    }
}

TEST_F(LzCopyTest, AValidHandMadeLzFileExpandsAndTheFaultsStopWhereAsked) {
    const std::string source = sourceDir + "/EIGHT.TX_";
    writeFile(source, lzFile('A', 8, eightLiterals));
    const std::string target = targetDir + "/EIGHT.TXT";
    EXPECT_EQ(copier.copy(source, target), 8);
    EXPECT_EQ(readFile(target), "ABCDEFGH");

    // The header and the flag byte take 15 bytes: a fault after them lets all through.
    copier.setFaults({15 + 8, {}});
    // 15 + 8 is the length of the whole file, so the limit is reached only when everything has
    // been read.
    EXPECT_EQ(copier.copy(source, target), 8);
    copier.setFaults({{}, 8});
    // A limit equal to the output, 8 bytes, does not stop the copy either; the 7 that follows
    // refuses the last byte.
    EXPECT_EQ(copier.copy(source, target), 8);
    copier.setFaults({{}, 7});
    EXPECT_EQ(copier.copy(source, target), lz::writeError);
    // A target written in place would now hold seven bytes or fewer.
    EXPECT_EQ(readFile(target), "ABCDEFGH");
}

TEST_F(LzCopyTest, ASparseSourceStaysSparseAndATruncatedOneIsARealReadError) {
    // Data at both ends and in the middle of 64 MB of holes.
    const std::string source = sourceDir + "/disk.img";
    const std::string head = sampleBytes(4096);
    writeFile(source, head);
    // Lengthens the file without writing, so what follows the first 4096 bytes is a hole.
    ASSERT_EQ(::truncate(source.c_str(), 64 << 20), 0);
    {
        // Opening for both reading and writing keeps the content; writing alone would empty the
        // file. The block closes the stream, so the bytes are in the file before the copy.
        std::fstream middle(source, std::ios::binary | std::ios::in | std::ios::out);
        middle.seekp(32 << 20);
        middle.write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    const std::string target = targetDir + "/disk.img";
    // The result is the length of the file, holes included, not the amount of data stored.
    EXPECT_EQ(copier.copy(source, target), 64 << 20);
    EXPECT_TRUE(readFile(target) == readFile(source));
    struct stat copied {};
    ASSERT_EQ(::stat(target.c_str(), &copied), 0);
    // st_blocks counts units of 512 bytes. The data is two pieces of 4096 bytes, so 1 MB leaves
    // ample room for the rounding of the file system and is still far below the 64 MB of a full
    // copy.
    EXPECT_LT(copied.st_blocks * 512, 1 << 20) << "the holes were written out";

    // A source whose last bytes are gone by the time the copy reads them (here before it
    // starts reading: the size it took is the one it must deliver).
    copier.setFaults({{}, {}, std::uint64_t{40} << 20});
    // The cut at 40 MB lies in the hole behind the piece at 32 MB, so no data is missing there;
    // only the comparison with the size taken at the start reveals it.
    EXPECT_EQ(copier.copy(source, targetDir + "/cut.img"), lz::readError);
    EXPECT_FALSE(std::filesystem::exists(targetDir + "/cut.img"));
}

// A source still being written (a log, a build's output) is copied as it stood when the
// copy began: the copy ends, and what it delivers is the source's first bytes.
TEST_F(LzCopyTest, BytesAddedToAGrowingSourceAreLeftOut) {
    // The kernel's own files read on past the size they state (0), as a file that grew
    // between the look at its size and the reads would.
    const std::string stated = targetDir + "/status";
    EXPECT_EQ(copier.copy("/proc/self/status", stated), 0);
    EXPECT_EQ(readFile(stated), "");

    // A writer appending all along the copy.
    const std::string source = sourceDir + "/build.log";
    const std::string chunk = sampleBytes(64 * 1024);
    std::string start;
    // 64 pieces of 64 KB make 4 MB, so that the copy lasts long enough for the writer to append
    // during it.
    for (int i = 0; i < 64; ++i) {
        start += chunk;
    }
    // Complete before the writer starts, which is why the copy must deliver at least this much.
    writeFile(source, start);
    // Read by the writer and cleared by the test, in two threads, hence atomic.
    std::atomic<bool> copying{true};
    std::thread writer([&] {
        std::ofstream log(source, std::ios::binary | std::ios::app);
        while (copying) {
            log.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // Hands the bytes to the file at once; otherwise they could sit in the stream's buffer
            // while the copy runs.
            log.flush();
        }
    });
    const std::string target = targetDir + "/build.log";
    const std::int64_t copied = copier.copy(source, target);
    copying = false;
    // Has to be reached on every path: the thread uses locals by reference, and destroying a
    // thread that was not joined ends the process. So no ASSERT stands between its start and this
    // line.
    writer.join();
    ASSERT_GE(copied, static_cast<std::int64_t>(start.size()));
    const std::string grown = readFile(source);
    // The writer only appends, so the beginning of the grown file is still what the copy saw, and
    // cutting it to the reported length gives the expected content.
    EXPECT_TRUE(readFile(target) == grown.substr(0, static_cast<std::size_t>(copied)));
}

TEST_F(LzCopyTest, AReplacedTargetKeepsItsOwnerAndALinkAtItsPlace) {
    const std::string source = sourceDir + "/unit.pas";
    writeFile(source, "new unit");
    const std::string real = targetDir + "/real.pas";
    writeFile(real, "old");
    const std::string link = targetDir + "/unit.pas";
    // A relative link counts from the folder it lies in, not from the working directory, so a
    // copier that follows it by hand must join the two.
    ASSERT_EQ(::symlink("real.pas", link.c_str()), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(real.c_str(), 4321, 8765), 0);
    }
    EXPECT_EQ(copier.copy(source, link), 8);
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(real), "new unit");
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    if (root) {
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 8765u);
    }
    // Two names and no more: the new content went into the file behind the link and nothing
    // temporary remains.
    EXPECT_EQ(namesIn(targetDir), (std::set<std::string>{"real.pas", "unit.pas"}));
}

TEST_F(LzCopyTest, CopiesOntoAnotherFileSystem) {
    struct stat here {};
    struct stat shm {};
    // Equal device numbers mean one file system, where the copy would prove nothing new.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char pattern[] = "/dev/shm/qb-lzcopy-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    const std::string bytes = sampleBytes(2'000'000);
    const std::string source = sourceDir + "/far.bin";
    writeFile(source, bytes);
    // rename does not work across file systems, so a copier that prepared its file beside the
    // source and moved it over would fail here.
    const std::int64_t copied = copier.copy(source, other + "/far.bin");
    const std::string arrived = readFile(other + "/far.bin");
    // The folder lies outside the fixture's own, so it is removed here, after the bytes are read
    // back and before the checks.
    std::filesystem::remove_all(other);
    EXPECT_EQ(copied, 2'000'000);
    EXPECT_TRUE(arrived == bytes);
}

} // namespace
} // namespace qb
