// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Finds the first line of a text file that holds an expression, with the toolbox's line
// rules: CR LF, CR and LF each end a line, a Ctrl-Z byte ends the file, and only the first
// 255 bytes of a line are searched. With case ignored the letters a to z match their
// capitals and nothing else does; bytes are compared as they are, without code pages.
//
// Instead of cutting the file into lines and searching each, the scanner looks for the
// expression over whole blocks and then asks whether a place found is a hit under the line
// rules: it must start within the first 255 bytes of its line minus the expression's
// length. Lines are counted only in the blocks that come before a hit. Memory is one block
// and does not grow with the file or its lines.
//
// Every read lands on the same page-aligned point of the buffer, a whole number of pages
// long: the kernel copies into a destination a few bytes into a page about twice as slowly.
// The tail a hit across two reads needs (shorter than a line) is carried into head room
// just before that point, so the next read still lands on it.
namespace qb {

class ExpressionScanner {
public:
    static constexpr std::size_t defaultBlockSize = 128 * 1024; // 32 pages
    static constexpr std::size_t maxLineLength = 255;

    // Each read asks for `blockSize` bytes; small sizes only serve to test the edges between
    // reads.
    ExpressionScanner(std::string_view expression, bool caseSensitive,
                      std::size_t blockSize = defaultBlockSize);

    // Reads the descriptor from where it stands to its end or its first hit. Returns the
    // number of the first line holding the expression (the first line is 1), or 0 when no
    // line does. A read error raises EInOutError.
    std::int64_t firstMatchingLine(int fd);

    // The expression as compared: upper-cased when case is ignored.
    const std::string& expression() const { return expression_; }

private:
    // The first place at or after `from` where the expression stands in [0, end), or -1.
    std::ptrdiff_t findCandidate(const char* data, std::ptrdiff_t from, std::ptrdiff_t end) const;
    bool matchesAt(const char* data) const;

    std::string expression_;
    bool foldCase_;
    // False when no line can ever hold the expression: it holds a line end or a Ctrl-Z, or
    // is longer than a line is searched.
    bool canMatch_;
    std::size_t blockSize_;
    struct PageFree {
        void operator()(char* block) const;
    };
    // Head room for the carried tail, then the read point, on a page boundary.
    std::unique_ptr<char[], PageFree> buffer_;
};

} // namespace qb
