// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/linereader.h"

#include "platform/core/errors.h"
#include "testsupport.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;
using qb::TextLineReader;

// Checks how text files are split into lines: which bytes end a line or the file, how long lines
// are cut, and what happens where one read block meets the next. Each case writes its bytes to a
// temporary file and compares all lines read until the reader reports the end. That loop also
// checks the line count after each line and that one more read past the end fails and leaves the
// string empty. The last tests cover a descriptor lent by the caller and paths that cannot be
// read.
Lines readAll(TextLineReader& reader) {
    Lines lines;
    std::string line;
    while (reader.readLine(line)) {
        lines.push_back(line);
        EXPECT_EQ(reader.lineNumber(), lines.size());
    }
    // The end stays the end.
    EXPECT_FALSE(reader.readLine(line));
    EXPECT_TRUE(line.empty());
    return lines;
}

// Gives the lines expected from a run of bare LFs followed by the tail. Such a run fills a block
// up to a chosen byte without meeting the 255 byte limit.
Lines emptyLines(std::size_t count, Lines tail) {
    Lines lines(count, "");
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

Lines readFile(const std::string& path) {
    TextLineReader reader(path);
    return readAll(reader);
}

TEST(TextLineReader, SplitsLinesLikeDosTextFiles) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    const std::string l255(255, 'x');
    // CR LF is one line end, while LF CR is two. Ctrl-Z ends the file even inside the part of a
    // long line that is thrown away, so "next" is lost in the last case. Bytes beyond 255 are
    // dropped and do not start another line. The s suffix keeps the NUL inside the string, and the
    // split literals stop a hex escape from swallowing the letters after it.
    const Case cases[] = {
        {"empty file", "", {}},
        {"only CR LF", "\r\n", {""}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"lone LF", "one\ntwo\n", {"one", "two"}},
        {"lone CR", "one\rtwo\r", {"one", "two"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"blank lines", "\n\n\r\n\r", {"", "", "", ""}},
        {"no final line end", "last", {"last"}},
        {"Ctrl-Z in the middle", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        {"Ctrl-Z at a line start", "one\r\n\x1Atwo\r\n", {"one"}},
        {"Ctrl-Z right after CR", "one\r\x1A\ntwo", {"one"}},
        {"Ctrl-Z first",
         "\x1A"
         "abc",
         {}},
        {"NUL and 0xFF kept",
         "a\0b\xFF"
         "c\r\n"s,
         {"a\0b\xFF"
          "c"s}},
        {"255 bytes kept whole", l255 + "\r\nnext", {l255, "next"}},
        {"256 bytes cut to 255", l255 + "y\r\nnext", {l255, "next"}},
        {"1000 bytes cut to 255", l255 + std::string(745, 'z') + "\nnext", {l255, "next"}},
        {"Ctrl-Z in the cut part", l255 + "zz\x1Azz\nnext", {l255}},
    };
    for (const auto& c : cases) {
        qb::testing::TempDir dir;
        qb::testing::writeFile(dir.file("t.txt"), c.bytes);
        EXPECT_EQ(readFile(dir.file("t.txt")), c.lines) << c.what;
    }
}

TEST(TextLineReader, LineEndsAndCutsAcrossBlockBoundaries) {
    const std::size_t block = TextLineReader::blockSize;
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    const std::string head(block - 1, 'a'); // the next byte is the block's last one
    // In the second case block - 2 LFs are followed by "b" and CR, so CR is the block's last byte
    // and LF the first of the next. The reader has to remember that CR, or an extra empty line
    // would appear. The CR | CR case is the opposite check: the second CR is a line end of its
    // own.
    const Case cases[] = {
        // CR closes the first block, LF opens the second: one line end.
        {"CR | LF",
         std::string(block - 4, 'a') + "bc\r\r\nxyz\r\n",
         {std::string(255, 'a'), "", "xyz"}},
        {"short line, CR | LF", std::string(block - 2, '\n') + "b\r\ncd",
         emptyLines(block - 2, {"b", "cd"})},
        {"CR | CR", std::string(block - 2, '\n') + "b\r\rcd",
         emptyLines(block - 2, {"b", "", "cd"})},
        {"CR | Ctrl-Z", std::string(block - 2, '\n') + "b\r\x1A\ncd", emptyLines(block - 2, {"b"})},
        {"long line over the boundary", head + "tail\r\nnext", {std::string(255, 'a'), "next"}},
    };
    for (const auto& c : cases) {
        qb::testing::TempDir dir;
        qb::testing::writeFile(dir.file("t.txt"), c.bytes);
        // A case that fits in one block would pass without testing the boundary.
        ASSERT_GT(c.bytes.size(), block) << c.what;
        const Lines lines = readFile(dir.file("t.txt"));
        EXPECT_EQ(lines.size(), c.lines.size()) << c.what;
        // Compared as a plain truth value, so a failure does not print thousands of lines.
        EXPECT_TRUE(lines == c.lines) << c.what;
    }
}

TEST(TextLineReader, FilesOfManyBlocksEndingAnywhere) {
    const std::size_t block = TextLineReader::blockSize;
    // Sizes around block ends, where the last block is short, empty or a multiple of 64.
    for (const std::size_t size :
         {block - 1, block, block + 1, block + 64, 2 * block, 3 * block + 100}) {
        std::string bytes;
        Lines expected;
        for (int i = 0; bytes.size() < size; ++i) {
            // Line i is its number followed by i % 300 dots. Lengths therefore pass the 255 byte
            // limit regularly, and line ends fall on changing offsets.
            std::string line =
                std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), '.');
            // The three line ends take turns. The next line starts with a digit, so a lone CR is
            // not followed by an LF that would join it.
            const char* end = i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\n" : "\r");
            // Trims or pads the last line to hit the size exactly. With 10 bytes left, a 9 byte
            // line and CR LF would need 11, so the line grows to 10 and gets no end.
            if (bytes.size() + line.size() + std::strlen(end) > size) {
                line.resize(size - bytes.size(), '.'); // the last line, without its end
                end = "";
            }
            bytes += line;
            bytes += end;
            expected.push_back(line.substr(0, 255));
        }
        qb::testing::TempDir dir;
        qb::testing::writeFile(dir.file("t.txt"), bytes);
        ASSERT_EQ(bytes.size(), size);
        const Lines lines = readFile(dir.file("t.txt"));
        // Must hold before the loop, which indexes both lists with the same number.
        ASSERT_EQ(lines.size(), expected.size()) << "size " << size;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i], expected[i]) << "size " << size << ", line " << i + 1;
        }
    }
}

TEST(TextLineReader, BorrowedDescriptorStaysOpen) {
    qb::testing::TempDir dir;
    qb::testing::writeFile(dir.file("t.txt"), "a\r\nb");
    const int fd = ::open(dir.file("t.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        // The reader is destroyed at the end of this block, before the descriptor is tested.
        TextLineReader reader(TextLineReader::BorrowFd{fd});
        EXPECT_EQ(readAll(reader), (Lines{"a", "b"}));
    }
    // F_GETFD changes nothing and returns -1 only if the call fails, as it does for a closed
    // descriptor.
    EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "the reader closed a descriptor it did not own";
    ::close(fd);
}

TEST(TextLineReader, FailuresRaiseInOutErrors) {
    qb::testing::TempDir dir;
    try {
        TextLineReader reader(dir.file("missing.txt"));
        ADD_FAILURE() << "opened a missing file";
    } catch (const qb::EInOutError& e) {
        // The code for a file not found, as translated from ENOENT.
        EXPECT_EQ(e.code(), 2);
    }
    // A directory or a FIFO is refused before a byte is read (a FIFO would block).
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const std::string& path : {dir.path(), dir.file("fifo")}) {
        try {
            TextLineReader reader(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const qb::EInOutError& e) {
            // The message starts with the path exactly as it was given.
            EXPECT_EQ(std::string(e.what()), path + " n'est pas un fichier");
        }
    }
}

} // namespace
