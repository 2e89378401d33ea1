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

// Writes bytes to an in-memory file, scans them and compares the line number returned, counted
// from 1 with 0 for no hit, with a written answer or a separate reference reading. Nearly every
// comparison is repeated over several block sizes, since the answer may not depend on where a
// block ends. The tables pin down single rules (line ends, the 255-byte cut, Ctrl-Z, letter pairs,
// file marks), and the random rounds then mix them. The last test covers a read that fails.
std::int64_t scan(std::string_view bytes, std::string_view expression, bool caseSensitive,
                  std::size_t blockSize = ExpressionScanner::defaultBlockSize) {
    const MemoryFile file(bytes);
    ExpressionScanner scanner(expression, caseSensitive, blockSize);
    return scanner.firstMatchingLine(file.rewind());
}

// The expected side of a comparison. It takes no block size, so one answer serves for all the
// sizes a scan is tried with, and it makes its own file, so no read position is shared with the
// scan.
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
    // Sets hits right at the cut: 250 + "xx" + "hit" ends at byte 255 and is found, while one more
    // "x" pushes the final "t" to byte 256, outside the searched part.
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
        // The reference has to give the table's answer too. The random rounds rely on it alone, so
        // this is where its own reading of the line rules is held to written numbers.
        EXPECT_EQ(reference(c.bytes, c.expression, true), c.line) << c.what << " (reference)";
        for (const std::size_t blockSize : blockSizes) {
            EXPECT_EQ(scan(c.bytes, c.expression, true, blockSize), c.line)
                << c.what << ", blocks of " << blockSize;
        }
    }
}

// The letters fold in pairs: A-Z, and beyond ASCII the Latin-1 capitals and the Windows
// page's four, in both encodings. Nothing else folds, whatever bit it differs in.
TEST(ExpressionScanner, FoldsTheLetterPairsOnly) {
    // Only found or not is recorded, since each text is a single line.
    struct Case {
        std::string bytes;
        std::string expression;
        bool caseSensitive;
        bool found;
    };
    // The near misses are chosen by their bytes. É and é (C3 89, C3 A9) differ by the bit 0x20,
    // but so do × and ÷ (C3 97, C3 B7), which must stay apart. Ÿ and ÿ (C5 B8, C3 BF) differ in
    // both bytes and must still meet. Literals such as "\xC3\xA7" "a" are split because a hex
    // escape would take the letter as one more digit.
    const Case cases[] = {
        {"BEGIN", "begin", false, true},
        {"Begin", "begin", false, true},
        {"begin", "BEGIN", false, true},
        {"BEGIN", "begin", true, false},
        {"begin", "begin", true, true},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", false, true}, // é finds É
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", true, false},
        {"\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9", false, true},
        {"\xC9t\xE9", "\xC3\xA9T\xC3\xA9", false, true}, // in Windows-1252
        {"\xC9t\xE9", "\xC3\xA9t\xC3\xA9", true, false},
        {"\xC9t\xE9", "\xC3\x89t\xC3\xA9", true, true},
        {"\xC0\xDE", "\xC3\xA0\xC3\xBE", false, true},         // À Þ
        {"\xC3\x80\xC3\x9E", "\xC3\xA0\xC3\xBE", false, true}, // À Þ
        {"\xD7", "\xC3\xB7", false, false},                    // × is no ÷
        {"\xC3\x97", "\xC3\xB7", false, false},
        {"\x8A\x8C\x8E\x9F", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", false, true}, // ŠŒŽŸ
        {"\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", false, true},
        {"\x9A\x9C\x9E\xFF", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", false, true},
        {"\xC3\xBF", "\xC5\xB8", false, true},
        {"\xC5\xBC", "\xC5\xBD", false, false}, // ż is no Ž
        {"\xC3\xB8", "\xC5\xB8", false, false}, // nor ø Ÿ
        {"\xBF", "\xC5\xB8", false, false},     // nor ¿
        {"\xDF", "\xC3\x9F", false, true},      // ß, alone
        {"\xFF", "\xC3\x9F", false, false},
        {"\xC3\xA7"
         "a",
         "\xC3\x87"
         "A",
         false, true},                        // ça
        {"\x80", "\xE2\x82\xAC", true, true}, // € in Windows-1252
        {"\xE9", "\xC3\xA9", false, true},
        {"\xE9", "\xCE\xA9", false, false}, // Ω has no byte there
        // Bytes that differ from each other by the case bit only, but are no letters.
        {"X{Y", "x[y", false, false},
        {"a`b", "A@B", false, false},
        {"[", "{", false, false},
        {"\xE9", "\xC9", false, false}, // no UTF-8: bytes as they are
    };
    for (const Case& c : cases) {
        for (const std::size_t blockSize : blockSizes) {
            EXPECT_EQ(scan(c.bytes + "\r\n", c.expression, c.caseSensitive, blockSize) != 0,
                      c.found)
                << c.expression << " in " << c.bytes << ", blocks of " << blockSize;
        }
    }
}

TEST(ExpressionScanner, EmptyExpressionHoldsInTheFirstLine) {
    EXPECT_EQ(scan("abc", "", true), 1);
    EXPECT_EQ(scan("\r\n", "", true), 1);
    EXPECT_EQ(scan("", "", true), 0);
    // After the file's mark.
    EXPECT_EQ(scan("\xFF\xFE", "", true), 0);
    // The odd byte still decodes to a character, so there is a line.
    EXPECT_EQ(scan("\xFE\xFFx", "", true), 1); // a lone byte, U+FFFD
    // The s suffix keeps the NUL that completes the Ctrl-Z unit. Without it the text would end at
    // 0x1A, a lone byte as in the case above, and the answer would be 1.
    EXPECT_EQ(scan("\xFF\xFE\x1A\0"s, "", true), 0);
    EXPECT_EQ(scan("\xFE\xFF\0\x1A"s, "", true), 0);
    // In big-endian order 1A 00 is the character U+1A00, not a Ctrl-Z, so it counts as text. The
    // same two bytes after the little-endian mark end the file.
    EXPECT_EQ(scan("\xFE\xFF\x1A\0"s, "", true), 1);
    EXPECT_EQ(scan("\xEF\xBB\xBF", "", true), 0);
    EXPECT_EQ(scan("\xEF\xBB\xBF\x1A", "", true), 0);
    EXPECT_EQ(scan("\xEF\xBB\xBF"
                   "a",
                   "", true),
              1);
    EXPECT_EQ(scan("\x1A"
                   "abc",
                   "", true),
              0);
}

// Random files of few distinct bytes, so that partial matches, long lines, CR LF pairs and
// block edges meet often; the scanner must agree with the line-by-line reading every time.
TEST(ExpressionScanner, AgreesWithLineByLineReading) {
    // The fixed seed makes a rerun of the same build draw the same rounds, so the round number in
    // a failure message is enough to find the content again.
    std::mt19937 random(20240611);
    // "[" and "{" differ by the case bit alone, which catches folding that goes beyond letters. No
    // byte here can begin a file mark, so the content is read as plain bytes in every round.
    const std::string bytes = "aAbB[{\r\n\xC3\xA9\x89 ";
    const std::string letters = "aAbB[{";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(bytes.size()) - 1);
    std::uniform_int_distribution<int> pickLetter(0, static_cast<int>(letters.size()) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string content;
        const int length = std::uniform_int_distribution<int>(0, 1200)(random);
        // In every third round about seven of eight line ends become "a", which makes lines some
        // eight times longer, so that some run past the 255-byte cut.
        const bool longLines = round % 3 == 0;
        for (int i = 0; i < length; ++i) {
            char c = bytes[static_cast<std::size_t>(pick(random))];
            if (longLines && (c == '\r' || c == '\n') && random() % 8 != 0) {
                c = 'a';
            }
            content += c;
        }
        // What follows this byte must not be searched. Empty content is left out because the
        // remainder by a size of zero is undefined.
        if (round % 10 == 0 && !content.empty()) {
            content[random() % content.size()] = '\x1A';
        }
        std::string expression;
        // Every fiftieth round takes an expression of up to a whole searched line. Random letters
        // practically never match it, so these rounds mainly look for false hits.
        const int expressionLength = round % 50 == 0
                                         ? std::uniform_int_distribution<int>(200, 255)(random)
                                         : std::uniform_int_distribution<int>(1, 5)(random);
        for (int i = 0; i < expressionLength; ++i) {
            expression += letters[static_cast<std::size_t>(pickLetter(random))];
        }
        const bool caseSensitive = round % 2 == 0;
        const std::int64_t expected = reference(content, expression, caseSensitive);
        // The content has at most 1200 bytes, so 4096 holds it in one block, 300 is longer than a
        // searched line and the small sizes cut through expressions. ASSERT ends the test at the
        // first difference, as later rounds would only repeat it.
        for (const std::size_t blockSize : {std::size_t{1}, std::size_t{5}, std::size_t{64},
                                            std::size_t{300}, std::size_t{4096}}) {
            ASSERT_EQ(scan(content, expression, caseSensitive, blockSize), expected)
                << "round " << round << ", blocks of " << blockSize;
        }
    }
}

// The text as a UTF-16 file of that order, its mark first (the text is ASCII or Latin-1).
std::string utf16(std::string_view latin1, bool bigEndian) {
    // A Latin-1 byte is its own Unicode number, so the high byte is 0: \xE9 becomes 00 E9 in
    // big-endian order and E9 00 in little-endian. The lengths of 1 are needed because units has
    // no terminator.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : latin1) {
        const char units[2] = {'\0', c};
        out.append(bigEndian ? units : units + 1, 1);
        out.append(bigEndian ? units + 1 : units, 1);
    }
    return out;
}

// UTF-16 files are decoded as they are read, their lines ended by their own characters; a
// UTF-8 mark is no part of the first line; a file that only looks like one is bytes.
TEST(ExpressionScanner, ReadsTheTextOfMarkedFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expression;
        bool caseSensitive;
        std::int64_t line;
    };
    const std::string x250(250, 'x');
    // 128 times two bytes is 256, one more than a line's searched part, while the Windows-1252
    // form is only 128 bytes.
    std::string e128;
    for (int i = 0; i < 128; ++i) {
        e128 += "\xC3\xA9";
    }
    // The cut counts the decoded UTF-8 bytes: 250 + 2 for one é + 3 for "hit" is 255 and found,
    // with a second é the hit ends at 257 and is not. A UTF-8 mark is not counted, or "hit!!"
    // after 250 bytes would end at 258. The units D83D DE00 join into one character of four bytes;
    // D83D alone becomes U+FFFD, EF BF BD.
    const Case cases[] = {
        {"UTF-16 LE", utf16("one\r\ntwo\r\nCaf\xE9\r\n", false), "Caf\xC3\xA9", true, 3},
        {"UTF-16 BE", utf16("one\ntwo\rthree\nCaf\xE9", true), "Caf\xC3\xA9", true, 4},
        {"UTF-16, case ignored", utf16("x\r\nCAF\xC9", false), "caf\xC3\xA9", false, 2},
        {"UTF-16, ASCII", utf16("x\r\ny\r\nbegin", true), "BEGIN", false, 3},
        {"UTF-16 is never its Windows bytes", utf16("Caf\xE9", false), "Caf\xE9", true, 0},
        {"UTF-16 bytes are not searched raw", utf16("hit", false), "h\0i"s, true, 0},
        {"UTF-16 Ctrl-Z", utf16("a\r\n\x1Ahit", false), "hit", true, 0},
        {"UTF-16, 255 bytes of UTF-8 text", utf16(x250 + "\xE9hit", false), "hit", true, 1},
        {"UTF-16, byte 256", utf16(x250 + "\xE9\xE9hit", false), "hit", true, 0},
        {"UTF-16 pair", "\xFF\xFE\x3D\xD8\x00\xDE\n\0"s, "\xF0\x9F\x98\x80", true, 1},
        {"UTF-16 lone half", "\xFF\xFEx\0\x3D\xD8y\0"s, "x\xEF\xBF\xBDy", true, 1},
        {"UTF-16 odd last byte", "\xFF\xFEx\0y"s, "x\xEF\xBF\xBD", true, 1},
        {"UTF-16 mark alone", "\xFF\xFE", "hit", true, 0},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9\r\nb",
         "Caf\xC3\xA9", true, 1},
        {"UTF-8 mark, no part of the line", "\xEF\xBB\xBF" + x250 + "hit!!", "hit!!", true, 1},
        {"UTF-8 mark is not searched", "\xEF\xBB\xBFhit", "\xEF\xBB\xBFhit", true, 0},
        {"a mark further on is bytes", "a\r\n\xFF\xFEh\0"s, "h\0"s, true, 2},
        // 128 é: too long for a line in UTF-8, not in Windows-1252.
        {"UTF-16, the UTF-8 form too long", utf16(std::string(128, '\xE9'), false), e128, true, 0},
        {"Windows-1252, its form short enough", std::string(128, '\xE9'), e128, true, 1},
    };
    // Odd sizes such as 3 and 7 put block edges inside a two-byte unit, and small even ones
    // between the halves of a pair.
    for (const Case& c : cases) {
        for (const std::size_t blockSize : blockSizes) {
            EXPECT_EQ(scan(c.bytes, c.expression, c.caseSensitive, blockSize), c.line)
                << c.what << ", blocks of " << blockSize;
        }
    }
}

// Random UTF-16 text of few distinct characters, long lines and lone halves among them:
// the scanner agrees with decoding the whole file first.
TEST(ExpressionScanner, AgreesWithDecodingUtf16First) {
    std::mt19937 random(20270104);
    const std::u16string units = u"aAbB\r\n\u00E9\u00C9 \xD83D\xDE00";
    // U+FFFD is among the expressions because lone halves and a cut last unit decode to it.
    const std::string expressions[] = {
        "a", "Ab", "\xC3\xA9", "b\xC3\x89", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "aa aa"};
    for (int round = 0; round < 1500; ++round) {
        const bool bigEndian = round % 2 == 0;
        std::string content = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        const int length = std::uniform_int_distribution<int>(0, 700)(random);
        for (int i = 0; i < length; ++i) {
            char16_t u = units[random() % units.size()];
            if (round % 3 == 0 && (u == u'\r' || u == u'\n') && random() % 8 != 0) {
                u = u'a';
            }
            const char hi = static_cast<char>(u >> 8);
            const char lo = static_cast<char>(u & 0xFF);
            content += bigEndian ? hi : lo;
            content += bigEndian ? lo : hi;
        }
        // The added byte is half a unit, so the file's length no longer divides by two.
        if (round % 7 == 0) {
            content += 'z'; // an odd byte
        }
        const std::string& expression = expressions[random() % std::size(expressions)];
        // Byte order changes every round and case every two, so four rounds in a row cover all
        // four combinations.
        const bool caseSensitive = round % 4 < 2;
        const std::int64_t expected =
            qb::testing::referenceFirstMatchingLineUtf16(content, expression, caseSensitive);
        for (const std::size_t blockSize : {std::size_t{1}, std::size_t{5}, std::size_t{64},
                                            std::size_t{300}, std::size_t{4096}}) {
            ASSERT_EQ(scan(content, expression, caseSensitive, blockSize), expected)
                << "round " << round << ", blocks of " << blockSize;
        }
    }
}

// A directory can be opened for reading, but reading bytes from it fails, so the error comes up
// inside the scan. The descriptor is asserted first: with -1 the read would fail as well, and the
// throw would prove nothing about this case.
TEST(ExpressionScanner, ReadErrorRaisesInOutError) {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ExpressionScanner scanner("hit", true);
    EXPECT_THROW(scanner.firstMatchingLine(fd), qb::EInOutError);
    ::close(fd);
}

} // namespace
