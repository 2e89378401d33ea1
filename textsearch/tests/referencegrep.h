// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/linereader.h"
#include "platform/core/text.h"
#include "textsearch/expressionscanner.h"

#include <cstdint>
#include <string>
#include <string_view>

// The search read the plain way: line by line through the platform's text reader, each line
// upper-cased when case is ignored and searched as a substring. It holds the line rules in
// their obvious form, so the block scanner is checked against it.
namespace qb::testing {

inline std::int64_t referenceFirstMatchingLine(int fd, std::string_view expression,
                                               bool caseSensitive) {
    const std::string wanted = caseSensitive ? std::string(expression) : toAsciiUpper(expression);
    TextLineReader reader(TextLineReader::BorrowFd{fd});
    std::string line;
    while (reader.readLine(line)) {
        if (!caseSensitive) {
            line = toAsciiUpper(line);
        }
        if (line.find(wanted) != std::string::npos) {
            return static_cast<std::int64_t>(reader.lineNumber());
        }
    }
    return 0;
}

} // namespace qb::testing
