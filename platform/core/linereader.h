// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/text.h"
#include "platform/core/uniquefd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a text file as lines, the way the toolbox's users' files are written: CR LF, CR and
// LF each end a line; a Ctrl-Z byte ends the file; a line keeps its first 255 bytes and the
// rest of it is skipped; an empty file has no lines, and a last line without an end still
// counts. Reads the file in large blocks; memory does not grow with the file or the line.
namespace qb {

class TextLineReader {
public:
    static constexpr std::size_t maxLineLength = maxShortStringLength;
    static constexpr std::size_t blockSize = 64 * 1024;

    // Opens the file read-only; raises EInOutError from errno when it cannot be opened.
    explicit TextLineReader(const std::string& path);
    // Reads from a descriptor the caller owns (not closed here).
    struct BorrowFd {
        int fd;
    };
    explicit TextLineReader(BorrowFd fd);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // The next line without its end, cut to maxLineLength bytes; false at the end of the
    // file. A read error raises EInOutError.
    bool readLine(std::string& line);

    // Number of lines returned so far (the first line is 1).
    std::size_t lineNumber() const { return lineNumber_; }

private:
    bool fill();
    std::size_t nextStop(std::size_t pos) const;

    UniqueFd owned_;
    int fd_ = -1;
    bool atEnd_ = false;
    bool pendingCr_ = false; // the last block ended in CR: an LF that follows belongs to it
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t lineNumber_ = 0;
    // One bit per byte of the block, set where a line may stop (LF, CR, Ctrl-Z) and just
    // past the block's last byte: finding a line's end is then a search for a set bit.
    std::vector<std::uint64_t> stops_;
};

} // namespace qb
