// SPDX-License-Identifier: GPL-3.0-or-later
// The block scanner must find the same first line as the line-by-line reading, whatever
// the bytes (a file's mark among them), the expression (beyond ASCII too), the case rule
// and the size of the reads.
//
// Input: one byte of options (bit 0: case matters; the rest picks the read size), one byte
// for the expression's length (short ones mostly, up to 255 and beyond too), the
// expression, then the file's bytes.

#include "testsupport/memoryfile.h"
#include "textsearch/expressionscanner.h"
#include "textsearch/tests/referencegrep.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool caseSensitive = (data[0] & 1) != 0;
    constexpr std::size_t readSizes[] = {1,   2,   3,    16,
                                         100, 255, 1000, qb::ExpressionScanner::defaultBlockSize};
    const std::size_t readSize = readSizes[(data[0] >> 1) % std::size(readSizes)];
    const std::size_t length = data[1] < 240 ? data[1] % 12 : 250 + (data[1] - 240);
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::string_view rest(bytes + 2, size - 2);
    if (rest.size() < length) {
        return 0;
    }
    const std::string_view expression = rest.substr(0, length);
    const qb::testing::MemoryFile file(rest.substr(length));

    qb::ExpressionScanner scanner(expression, caseSensitive, readSize);
    const std::int64_t found = scanner.firstMatchingLine(file.rewind());
    const std::int64_t expected = qb::testing::referenceFirstMatchingLineTyped(
        rest.substr(length), expression, caseSensitive);
    if (found != expected) {
        std::abort();
    }
    return 0;
}
