// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Finds the first line of a text file that holds an expression, with the toolbox's line
// rules: CR LF, CR and LF each end a line, a Ctrl-Z byte ends the file, and only the first
// 255 bytes of a line are searched. An expression beyond ASCII is the UTF-8 a user typed: it
// is looked for as those bytes and as its Windows-1252 bytes, with case ignored under the
// Latin folding of typedforms.h; an ASCII one is compared as its bytes, the letters a to z
// matching their capitals when case is ignored.
//
// A file that starts with a UTF-16 byte order mark (either order) is decoded as it is read
// and searched as the UTF-8 text it holds, its lines ended by its own CR and LF characters
// and the 255 bytes counted in that text; a unit that is half of no pair reads as U+FFFD. A
// UTF-8 mark at the start of a file is no part of its first line.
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
    ~ExpressionScanner();
    ExpressionScanner(const ExpressionScanner&) = delete;
    ExpressionScanner& operator=(const ExpressionScanner&) = delete;

    // Reads the descriptor from where it stands to its end or its first hit. Returns the
    // number of the first line holding the expression (the first line is 1), or 0 when no
    // line does. A read error raises EInOutError.
    std::int64_t firstMatchingLine(int fd);

    // The first place in [from, end) of `data` where an ASCII expression stands, or -1:
    // the sift of the block scanner for a searcher that reads lines itself.
    std::ptrdiff_t findIn(const char* data, std::ptrdiff_t from, std::ptrdiff_t end) const {
        return findCandidate(data, from, end);
    }

    // The expression as compared: upper-cased when case is ignored.
    const std::string& expression() const { return expression_; }

private:
    friend struct AsciiFinder;
    struct Forms;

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
    // An expression beyond ASCII: its forms in the files of the tree, and in UTF-16 ones.
    std::unique_ptr<Forms> forms_;
    // The undecoded bytes of a UTF-16 file, made for the first one.
    std::unique_ptr<char[]> wideInput_;
};

} // namespace qb
