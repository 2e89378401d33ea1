// SPDX-License-Identifier: GPL-3.0-or-later
// A UTF-16 file is decoded by the scanner as it is read: it must find the same first line as
// decoding the whole file first and reading its lines the plain way, whatever the units (lone
// halves, an odd last byte), the expression, the case rule and the size of the reads.
//
// Input: one byte of options (bit 0: case matters; bit 1: big-endian; the rest picks the read
// size), one byte for the expression's length (short ones mostly), the expression, then the
// file's bytes after its mark.

#include "testsupport/memoryfile.h"
#include "textsearch/expressionscanner.h"
#include "textsearch/tests/referencegrep.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool caseSensitive = (data[0] & 1) != 0;
    const bool bigEndian = (data[0] & 2) != 0;
    constexpr std::size_t readSizes[] = {1,   2,   3,    16,
                                         100, 255, 1000, qb::ExpressionScanner::defaultBlockSize};
    const std::size_t readSize = readSizes[(data[0] >> 2) % std::size(readSizes)];
    const std::size_t length = data[1] < 240 ? data[1] % 8 : 250 + (data[1] - 240);
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::string_view rest(bytes + 2, size - 2);
    if (rest.size() < length) {
        return 0;
    }
    const std::string_view expression = rest.substr(0, length);
    const std::string content =
        std::string(bigEndian ? "\xFE\xFF" : "\xFF\xFE") + std::string(rest.substr(length));
    const qb::testing::MemoryFile file(content);

    qb::ExpressionScanner scanner(expression, caseSensitive, readSize);
    const std::int64_t found = scanner.firstMatchingLine(file.rewind());
    const std::int64_t expected =
        qb::testing::referenceFirstMatchingLineUtf16(content, expression, caseSensitive);
    if (found != expected) {
        std::abort();
    }
    return 0;
}
