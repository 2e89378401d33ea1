// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/expressionscanner.h"

#include "platform/core/errors.h"
#include "referencegrep.h"
#include "testsupport/memoryfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using qb::ExpressionScanner;
using qb::testing::MemoryFile;

// Checks the number the scanner gives for the first line that holds an expression, with 0 for
// none. Each input goes into a memory file; this helper runs the scanner on it, and a second one
// runs a separate line-by-line reading of the same bytes. Fixed tables set the line, length and
// case rules, and random files then compare the two readings. Scans are repeated with many block
// sizes, because the answer must not depend on where a block ends.
std::int64_t scan(std::string_view bytes, std::string_view expression, bool caseSensitive,
                  std::size_t blockSize = ExpressionScanner::defaultBlockSize) {
    const MemoryFile file(bytes);
    ExpressionScanner scanner(expression, caseSensitive, blockSize);
    return scanner.firstMatchingLine(file.rewind());
}

// Takes no block size, so one expected value serves the scans of the same bytes at different block
// sizes.
std::int64_t reference(std::string_view bytes, std::string_view expression, bool caseSensitive) {
    const MemoryFile file(bytes);
    return qb::testing::referenceFirstMatchingLine(file.rewind(), expression, caseSensitive);
}

std::string repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Block sizes that put block edges everywhere: inside the expression, between CR and LF,
// right before a Ctrl-Z.
constexpr std::size_t blockSizes[] = {
    ExpressionScanner::defaultBlockSize, 1, 2, 3, 7, 64, 255, 256};

TEST(ExpressionScanner, FollowsTheLineRules) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expression;
        std::int64_t line;
    };
    // Brings hits to the edge of the 255 bytes searched in a line: 250 + "xx" + "hit" ends at byte
    // 255 and is found, while one more x moves the end to 256 and the hit is missed.
    const std::string x250(250, 'x');
    const Case cases[] = {
        {"LF ends a line", "one\ntwo\nhit", "hit", 3},
        {"CR ends a line", "one\rtwo\rhit", "hit", 3},
        {"CR LF is one end", "one\r\ntwo\r\nhit\r\n", "hit", 3},
        {"LF CR is two ends", "one\n\rhit", "hit", 3},
        {"blank lines count", "\n\n\r\n\rhit", "hit", 5},
        {"many CR LF lines", repeat("line\r\n", 100) + "hit", "hit", 101},
        {"many LF lines", repeat("line\n", 100) + "hit", "hit", 101},
        {"many CR lines", repeat("line\r", 100) + "hit", "hit", 101},
        {"LF, then CR LF pairs", repeat("\n\r", 100) + "hit", "hit", 102},
        {"last line without an end", "one\r\nlast", "last", 2},
        {"hit on lines 3 and 9 gives 3", "l1\r\nl2\r\nhit\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nhit\r\n",
         "hit", 3},
        {"empty file", "", "hit", 0},
        {"no such text", "one\r\ntwo\r\n", "hit", 0},
        {"Ctrl-Z ends the file", "one\r\nt\x1Ahit\r\n", "hit", 0},
        {"text before Ctrl-Z is searched", "one\r\nthe hit\x1A\r\n", "hit", 2},
        {"Ctrl-Z between CR and LF", "one\r\x1A\nhit", "hit", 0},
        {"Ctrl-Z inside the expression", "hi\x1At", "hit", 0},
        {"hit ending at byte 255", x250 + "xxhit", "hit", 1},
        {"hit ending at byte 256", x250 + "xxxhit\r\n", "hit", 0},
        {"hit ending at byte 255 of a later line", "a\r\n" + x250 + "xxhit", "hit", 2},
        {"hit ending at byte 256 of a later line", "a\r\n" + x250 + "xxxhit", "hit", 0},
        {"line after a long one", x250 + x250 + "hit\nhit", "hit", 2},
        {"the cut is per line", "hit\r\n" + x250 + "x", "xxxxxx", 2},
        {"expression taken literally", "a*b\r\nx*.*y\r\n", "*.*", 2},
        {"no wildcards", "abc.def\r\n", "*.*", 0},
        {"a line end in the expression never matches", "a\r\nb", "a\r\nb", 0},
        {"longer than a line never matches", std::string(300, 'y'), std::string(256, 'y'), 0},
        {"as long as a line", std::string(255, 'y'), std::string(255, 'y'), 1},
        {"binary bytes are text too", "\x00\x01\xFFMZ\x00hit\x1A"s, "hit", 1},
    };
    for (const Case& c : cases) {
        // The reference must pass the same table, since the random test below takes its answers as
        // the expected ones.
        EXPECT_EQ(reference(c.bytes, c.expression, true), c.line) << c.what << " (reference)";
        // Blocks of one byte split each CR LF pair and each longer expression, so whatever the
        // scanner has matched so far must carry over from block to block.
        for (const std::size_t blockSize : blockSizes) {
            EXPECT_EQ(scan(c.bytes, c.expression, true, blockSize), c.line)
                << c.what << ", blocks of " << blockSize;
        }
    }
}

TEST(ExpressionScanner, FoldsOnlyTheLettersAToZ) {
    struct Case {
        std::string bytes;
        std::string expression;
        bool caseSensitive;
        bool found;
    };
    // Folding by setting bit 0x20 on every byte would make "[" (0x5B) equal "{" (0x7B) and "@"
    // equal "`". In UTF-8, É and é differ in their second byte, 0x89 against 0xA9, so they stay
    // different while the t between them still matches T.
    const Case cases[] = {
        {"BEGIN", "begin", false, true},
        {"Begin", "begin", false, true},
        {"begin", "BEGIN", false, true},
        {"BEGIN", "begin", true, false},
        {"begin", "begin", true, true},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", false, false}, // é does not find É
        {"\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9", false, true},
        // Bytes that differ from each other by the case bit only, but are no letters.
        {"X{Y", "x[y", false, false},
        {"a`b", "A@B", false, false},
        {"[", "{", false, false},
        {"\xE9", "\xC9", false, false},
    };
    for (const Case& c : cases) {
        for (const std::size_t blockSize : blockSizes) {
            EXPECT_EQ(scan(c.bytes + "\r\n", c.expression, c.caseSensitive, blockSize) != 0,
                      c.found)
                << c.expression << " in " << c.bytes << ", blocks of " << blockSize;
        }
    }
}

// An empty expression matches as soon as there is a line, even a blank one. An empty file, or one
// that starts with Ctrl-Z, has no line and gives 0.
TEST(ExpressionScanner, EmptyExpressionHoldsInTheFirstLine) {
    EXPECT_EQ(scan("abc", "", true), 1);
    EXPECT_EQ(scan("\r\n", "", true), 1);
    EXPECT_EQ(scan("", "", true), 0);
    // The literal is in two parts because a hex escape takes in all the hex digits that follow:
    // joined, a, b and c would become part of \x1A.
    EXPECT_EQ(scan("\x1A"
                   "abc",
                   "", true),
              0);
}

// Random files of few distinct bytes, so that partial matches, long lines, CR LF pairs and
// block edges meet often; the scanner must agree with the line-by-line reading every time.
TEST(ExpressionScanner, AgreesWithLineByLineReading) {
    // The fixed seed gives the same files at each run with the same standard library, so the round
    // number in a failure message is enough to find the case again.
    std::mt19937 random(20240611);
    const std::string bytes = "aAbB[{\r\n\xC3\xA9\x89 ";
    const std::string letters = "aAbB[{";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(bytes.size()) - 1);
    std::uniform_int_distribution<int> pickLetter(0, static_cast<int>(letters.size()) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string content;
        const int length = std::uniform_int_distribution<int>(0, 1200)(random);
        // Two of the twelve bytes to pick from are line ends, so most lines are short. Every third
        // round keeps only about one end in eight and turns the others into "a", which lets lines
        // grow towards the 255-byte limit and past it.
        const bool longLines = round % 3 == 0;
        for (int i = 0; i < length; ++i) {
            char c = bytes[static_cast<std::size_t>(pick(random))];
            if (longLines && (c == '\r' || c == '\n') && random() % 8 != 0) {
                c = 'a';
            }
            content += c;
        }
        // The test for empty content also keeps the modulo below from dividing by zero.
        if (round % 10 == 0 && !content.empty()) {
            content[random() % content.size()] = '\x1A';
        }
        std::string expression;
        // Every fiftieth round takes an expression nearly as long as a line may be; the short ones
        // of the other rounds are those likely to be found.
        const int expressionLength = round % 50 == 0
                                         ? std::uniform_int_distribution<int>(200, 255)(random)
                                         : std::uniform_int_distribution<int>(1, 5)(random);
        for (int i = 0; i < expressionLength; ++i) {
            expression += letters[static_cast<std::size_t>(pickLetter(random))];
        }
        const bool caseSensitive = round % 2 == 0;
        const std::int64_t expected = reference(content, expression, caseSensitive);
        // ASSERT leaves the test at the first mismatch; otherwise one fault could report up to
        // 15000 failures, 3000 rounds times 5 sizes.
        for (const std::size_t blockSize : {std::size_t{1}, std::size_t{5}, std::size_t{64},
                                            std::size_t{300}, std::size_t{4096}}) {
            ASSERT_EQ(scan(content, expression, caseSensitive, blockSize), expected)
                << "round " << round << ", blocks of " << blockSize;
        }
    }
}

TEST(ExpressionScanner, ReadErrorRaisesInOutError) {
    // A directory can be opened for reading, but read fails on it, which gives a real read error
    // without a faulty device.
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    // With a negative descriptor the read would fail for another reason and the test would prove
    // nothing.
    ASSERT_GE(fd, 0);
    ExpressionScanner scanner("hit", true);
    EXPECT_THROW(scanner.firstMatchingLine(fd), qb::EInOutError);
    ::close(fd);
}

} // namespace
