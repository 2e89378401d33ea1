// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textsearch/expressionscanner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The search for a regular expression (PCRE2, the engine git grep uses, with its JIT), with
// the plain search's line rules: each line, cut to its first 255 bytes, is matched on its own,
// byte by byte, case ignored for the letters a to z when asked. A pattern beyond ASCII is
// compiled as typed (UTF-8) and in its Windows-1252 form, and a line matches when either
// does; a UTF-16 file is decoded to UTF-8 and matched against the pattern as typed. The
// Latin folding of the plain search does not apply: PCRE2's caseless flag is ASCII's here.
//
// A literal every match holds lets the block scanner's sift pass over the lines without it,
// so only the lines that may match are handed to PCRE2.
namespace qb {

// A line took more steps than the match limits allow (a pattern that backtracks without
// end): the search of that file stops.
struct PatternTooComplex {};

class RegexScanner {
public:
    // The pattern must compile (see patternError).
    RegexScanner(std::string_view pattern, bool caseSensitive,
                 std::size_t blockSize = ExpressionScanner::defaultBlockSize);
    ~RegexScanner();
    RegexScanner(const RegexScanner&) = delete;
    RegexScanner& operator=(const RegexScanner&) = delete;

    // As ExpressionScanner::firstMatchingLine; raises PatternTooComplex at a line the
    // limits stop.
    std::int64_t firstMatchingLine(int fd);

    // The ASCII literal lines are sifted by, or empty.
    const std::string& literal() const { return literal_; }

private:
    struct Compiled;
    bool lineMatches(const char* line, std::size_t length, bool utf16) const;
    template <class Source>
    std::int64_t scanLines(Source& source, std::size_t held, bool utf16);

    std::vector<std::unique_ptr<Compiled>> compiled_; // as typed, then Windows-1252
    std::string literal_;
    std::unique_ptr<ExpressionScanner> sift_;
    std::size_t blockSize_;
    std::vector<char> buffer_;
    std::unique_ptr<char[]> wideInput_;
};

// The box's text for a pattern PCRE2 cannot compile, with its message and the offset where
// it stopped; nothing for a good pattern.
std::optional<std::string> patternError(std::string_view pattern, bool caseSensitive);

// The longest run of ASCII characters every match of the pattern holds, as its syntax shows
// it (no alternation at the top, no inline options); empty when there is none.
std::string requiredLiteral(std::string_view pattern);

} // namespace qb
