// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/regexscanner.h"

#include "platform/core/linereader.h"
#include "testsupport/memoryfile.h"
#include "textsearch/searchparameters.h"

#include <gtest/gtest.h>

// Checks RegexScanner against tables of expected line numbers and against a plain loop over PCRE2.
// scan() puts the bytes in a memory file and returns the first matching line, or 0, with a block
// size that can be shrunk to move the read edges through the text. reference() answers the same
// question line by line, so the random test can compare the two. Other tests cover the sifting
// literal, the backtracking limits and the error messages. The width macro must stand before
// pcre2.h, which uses it to map the generic names to their 8-bit forms.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;
using qb::RegexScanner;
using qb::testing::MemoryFile;

std::int64_t scan(std::string_view bytes, std::string_view pattern, bool caseSensitive,
                  std::size_t blockSize = qb::ExpressionScanner::defaultBlockSize) {
    const MemoryFile file(bytes);
    RegexScanner scanner(pattern, caseSensitive, blockSize);
    return scanner.firstMatchingLine(file.rewind());
}

// The lines read the plain way and each handed to PCRE2 whole: no sift, no blocks.
std::int64_t reference(std::string_view bytes, std::string_view pattern, bool caseSensitive) {
    const MemoryFile file(bytes);
    int error = 0;
    PCRE2_SIZE offset = 0;
    // The length is passed because a string_view need not end in a zero byte.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     caseSensitive ? 0 : PCRE2_CASELESS, &error, &offset, nullptr);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    qb::TextLineReader reader(qb::TextLineReader::BorrowFd{file.rewind()});
    std::string line;
    std::int64_t found = 0;
    while (found == 0 && reader.readLine(line)) {
        // A match returns zero or more. PCRE2_ERROR_NOMATCH and the other errors are negative, so
        // here they all count as a line without a match.
        if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0, data,
                        nullptr) >= 0) {
            found = static_cast<std::int64_t>(reader.lineNumber());
        }
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return found;
}

// A block of 1 splits every CR LF pair and every UTF-16 unit; 255 and 256 lie on either side of
// the line limit.
constexpr std::size_t blockSizes[] = {
    qb::ExpressionScanner::defaultBlockSize, 1, 2, 3, 7, 64, 255, 256, 1000};

// The literal the lines are sifted by: only what every match holds, next to each other.
TEST(RegexScanner, RequiredLiteralIsWhatEveryMatchHolds) {
    struct Case {
        const char* pattern;
        const char* literal;
    };
    // A run of plain characters ends where one may be absent or repeated: in "colou?r" the u is
    // optional, which leaves "colo" and "r", and the longer is kept. "xy+zw" leaves "xy" and "zw",
    // equally long, and the first wins. "Caf" stops before the é because its bytes differ between
    // UTF-8 and Windows-1252. An empty result means that no line can be ruled out beforehand, as
    // with a top-level alternation.
    const Case cases[] = {
        {"TForm[0-9]+", "TForm"},
        {"\\bbegin\\b", "begin"},
        {"[0-9]{4}-[0-9]{2}-[0-9]{2}", "-"},
        {"abc|defgh", ""},
        {"(abc|def)ghij", "ghij"},
        {"Caption := 'x'", "Caption := 'x'"},
        {"colou?r", "colo"},
        {"ab*cd", "cd"},
        {"xy+zw", "xy"},
        {"a{2}bc", "bc"},
        {"ab{2,}cdef", "cdef"},
        {"\\.pas\\b", ".pas"},
        {"\\x41BCD", ""},
        {"(?i)begin", ""},
        {"\\Qa.b\\E", ""},
        {"[a-z]+]end", "]end"},
        {"[]x]yz", "yz"},
        {"[[:alpha:]]end;", "end;"},
        {"Caf\xC3\xA9s? cr", "Caf"},
        {"(?:abc)+defg", "defg"},
        {"end\\1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qb::requiredLiteral(c.pattern), c.literal) << c.pattern;
    }
}

// Each line on its own, cut at its 255th byte, in every encoding of the tree.
TEST(RegexScanner, MatchesEachLineUnderTheLineRules) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string pattern;
        bool caseSensitive;
        std::int64_t line;
    };
    // With 250 bytes in front, "hit!!" fills bytes 251 to 255 and $ matches at the cut, although
    // an x follows. One more x moves the last "!" to byte 256, where it is no longer seen.
    const std::string x250(250, 'x');
    // The s suffix keeps the zero bytes that a plain C string would end at. The UTF-16 LE marks
    // are separate literals because a hex escape takes every hex digit after it: "\xFE" directly
    // followed by "a" or "C" would be read as one number. An expected line of 0 means no match.
    const Case cases[] = {
        {"a literal and a class", "type\r\n  TForm1 = class\r\n", "TForm[0-9]+", true, 2},
        {"word bounds", "beginning\r\nbegins\nbegin;\n", "\\bbegin\\b", true, 3},
        {"caseless", "x\r\nTFORM12\r\n", "tform[0-9]+", false, 2},
        {"case matters", "x\r\nTFORM12\r\n", "tform[0-9]+", true, 0},
        {"no literal", "a\n2024-1-01\n2024-01-01\n", "[0-9]{4}-[0-9]{2}-[0-9]{2}", true, 3},
        {"^ and $ at each line", "ab\r\nb\r\nab", "^b$", true, 2},
        {"never across a line end", "ab\r\ncd", "b\\s*c", true, 0},
        {"CR ends a line", "one\rtwo\rhit", "^hit", true, 3},
        {"CR LF across reads", "a\r\nb\r\nhit", "^hit$", true, 3},
        {"the cut at byte 255", x250 + "hit!!x\r\n", "hit!!$", true, 1},
        {"byte 256 is not searched", x250 + "xhit!!\r\n", "hit!!", true, 0},
        {"a line longer than the buffer", std::string(3000, 'y') + "hit\r\nhit", "hit", true, 2},
        {"its start is searched", "hit" + std::string(3000, 'y') + "\r\nz", "^hit", true, 1},
        {"Ctrl-Z ends the file", "a\r\nx\x1Ahit", "hit", true, 0},
        {"as typed, UTF-8", "a\r\nCaf\xC3\xA9\r\n", "Caf\xC3\xA9( |$)", true, 2},
        {"in Windows-1252", "a\r\nb\r\nCaf\xE9 \r\n", "Caf\xC3\xA9( |$)", true, 3},
        {"Windows-1252, a class", "a\r\n\xE8t\xE9\r\n", "[\xC3\xA8\xC3\xA9]t", true, 2},
        {"no Latin folding", "CAF\xC9\r\n", "caf\xC3\xA9", false, 0},
        {"UTF-8 mark", "\xEF\xBB\xBFhit\r\n", "^hit", true, 1},
        {"UTF-16 LE",
         "\xFF\xFE"
         "a\0\r\0\n\0C\0a\0f\0\xE9\0"s,
         "^Caf\xC3\xA9$", true, 2},
        {"UTF-16 BE", "\xFE\xFF\0a\0\n\0h\0i\0t"s, "^hit", true, 2},
        {"UTF-16 is not Windows-1252",
         "\xFF\xFE"
         "C\0a\0f\0\xE9\0"s,
         "Caf\xE9", true, 0},
        {"binary bytes", "\0\x01MZ\0\r\n\x90PE\0\0"s, "P[E]\\x00", true, 2},
    };
    for (const Case& c : cases) {
        // Where the reads happen to split the text must not change the answer, so every case runs
        // at every size.
        for (const std::size_t blockSize : blockSizes) {
            EXPECT_EQ(scan(c.bytes, c.pattern, c.caseSensitive, blockSize), c.line)
                << c.what << ", blocks of " << blockSize;
        }
    }
}

// Random files where partial literals, long lines and CR LF pairs meet block edges: the
// sifted scan agrees with matching every line.
TEST(RegexScanner, AgreesWithMatchingEveryLine) {
    // A fixed seed makes the rounds repeatable, so the round number in a failure message is enough
    // to find the content again.
    std::mt19937 random(20270105);
    // Four of these ten bytes are line ends, so lines are short unless the loop below thins them
    // out.
    const std::string bytes = "aAbB1 \r\n\r\n";
    const char* const patterns[] = {"ab", "a[0-9]+b",   "\\bab\\b", "^b",
                                    "a$", "(?:ab)+ B1", "bb|1a",    "aab?1"};
    for (int round = 0; round < 3000; ++round) {
        std::string content;
        const int length = std::uniform_int_distribution<int>(0, 1500)(random);
        const bool longLines = round % 3 == 0;
        for (int i = 0; i < length; ++i) {
            char c = bytes[random() % bytes.size()];
            // Only one line end in sixteen survives here, about one byte in 40 instead of four in
            // ten. This is what lets some lines grow past a block of 300 or the 255-byte limit.
            if (longLines && (c == '\r' || c == '\n') && random() % 16 != 0) {
                c = 'a';
            }
            content += c;
        }
        const char* pattern = patterns[random() % std::size(patterns)];
        // Case alternates every round and long lines come every third, so each setting of one
        // meets both settings of the other within six rounds.
        const bool caseSensitive = round % 2 == 0;
        const std::int64_t expected = reference(content, pattern, caseSensitive);
        // 4096 holds the longest content, 1500 bytes, in one block; the smaller sizes split it at
        // many places.
        for (const std::size_t blockSize :
             {std::size_t{1}, std::size_t{5}, std::size_t{300}, std::size_t{4096}}) {
            ASSERT_EQ(scan(content, pattern, caseSensitive, blockSize), expected)
                << "round " << round << ", " << pattern << ", blocks of " << blockSize;
        }
    }
}

// A pattern that backtracks without end on a line is stopped by the limits, not left to run.
TEST(RegexScanner, MatchLimitStopsBacktracking) {
    // The "!" makes $ fail after the run of a's, so the matcher tries every way to divide them.
    // For (a+)+ from the line's start that is 2^39 ways with 40 letters.
    const std::string line = std::string(40, 'a') + "!";
    EXPECT_THROW(scan("x\r\n" + line + "\r\n", "^(a+)+$", true), qb::PatternTooComplex);
    EXPECT_THROW(scan(line, "(a|aa)+$", false), qb::PatternTooComplex);
    // The same pattern on short lines is fine.
    EXPECT_EQ(scan("aaa!\r\naaaa\r\n", "^(a+)+$", true), 2);
}

// The lines without the literal never reach PCRE2: a line it would backtrack on without end
// passes unseen when it lacks the literal, and stops the search once the literal is hidden
// in a group.
TEST(RegexScanner, ARequiredLiteralSkipsTheLinesWithoutIt) {
    // The first line holds both Z and q, but apart. Only a test for the two together rules it out,
    // so it shows whether the whole literal is used. The third line is the true match.
    const std::string file = std::string(40, 'a') + " Z q\r\nx\r\naaZq\r\n";
    RegexScanner sifted("(a+)+Zq", true);
    EXPECT_EQ(sifted.literal(), "Zq");
    const MemoryFile bytes(file);
    EXPECT_EQ(sifted.firstMatchingLine(bytes.rewind()), 3);
    EXPECT_EQ(RegexScanner("(a+)+(?:Zq)", true).literal(), "");
    EXPECT_THROW(scan(file, "(a+)+(?:Zq)", true), qb::PatternTooComplex);
}

TEST(RegexScanner, PatternErrorGivesPcreMessageAndOffset) {
    // The position is PCRE2's offset in the pattern. Both errors here are found only at the
    // pattern's end, so it equals the length: 6 for "TForm(" and 3 for "a[b".
    EXPECT_EQ(qb::patternError("TForm(", true),
              "Expression régulière incorrecte (position 6) : missing closing parenthesis");
    EXPECT_EQ(qb::patternError("a[b", false),
              "Expression régulière incorrecte (position 3) : missing terminating ] for "
              "character class");
    EXPECT_EQ(qb::patternError("TForm[0-9]+", true), std::nullopt);

    // Only a search of a regular expression checks it.
    qb::SearchParameters parameters{"a(", "*.*", ".", false, false};
    // As plain text "a(" is a valid expression. The flag set next is all that turns the same
    // parameters into an error on the Expression field.
    EXPECT_EQ(qb::checkSearchParameters(parameters), std::nullopt);
    parameters.regularExpression = true;
    const auto problem = qb::checkSearchParameters(parameters);
    // An ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->field, qb::SearchField::Expression);
    EXPECT_EQ(problem->message,
              "Expression régulière incorrecte (position 2) : missing closing parenthesis");
}

} // namespace
