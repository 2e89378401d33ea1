// SPDX-License-Identifier: GPL-3.0-or-later
// The regular search reads lines itself, sifting them by the literal every match holds: it
// must find the same first line as handing every line, read the plain way, to PCRE2, whatever
// the bytes and the size of the reads.
//
// Input: one byte of options (bit 0: case matters; the next three pick the read size; the
// rest picks one of a few patterns), then the file's bytes (a file that starts with a mark is
// left to the tests).

#include "platform/core/linereader.h"
#include "testsupport/memoryfile.h"
#include "textsearch/regexscanner.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::int64_t reference(int fd, std::string_view pattern, bool caseSensitive) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     caseSensitive ? 0 : PCRE2_CASELESS, &error, &offset, nullptr);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    qb::TextLineReader reader(qb::TextLineReader::BorrowFd{fd});
    std::string line;
    std::int64_t found = 0;
    while (found == 0 && reader.readLine(line)) {
        if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0, data,
                        nullptr) >= 0) {
            found = static_cast<std::int64_t>(reader.lineNumber());
        }
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool caseSensitive = (data[0] & 1) != 0;
    constexpr std::size_t readSizes[] = {1,   2,   3,    16,
                                         100, 255, 1000, qb::ExpressionScanner::defaultBlockSize};
    const std::size_t readSize = readSizes[(data[0] >> 1) & 7];
    const char* const patterns[] = {"ab",    "a[0-9]+b", "\\bab\\b", "^b",      "a$", "(?:ab)+ B1",
                                    "bb|1a", "aab?1",    "x\\x00y",  "[^a]ab$", "^$", "b\\s*a"};
    const char* pattern = patterns[(data[0] >> 4) % std::size(patterns)];
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF") ||
        content.starts_with("\xEF\xBB\xBF")) {
        return 0;
    }
    const qb::testing::MemoryFile file(content);
    qb::RegexScanner scanner(pattern, caseSensitive, readSize);
    if (scanner.firstMatchingLine(file.rewind()) !=
        reference(file.rewind(), pattern, caseSensitive)) {
        std::abort();
    }
    return 0;
}
