// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The byte streams the form conversions read and write: files, memory, whatever a caller
// wraps. The conversions buffer on their own, so an implementation may answer each call
// directly.
namespace qb::formconv {

class InputStream {
public:
    virtual ~InputStream() = default;

    // Reads up to `size` bytes into `buffer`. Fewer bytes than asked (0 included) means the
    // stream has ended. A failure of the medium throws qb::EReadError.
    virtual std::size_t read(void* buffer, std::size_t size) = 0;

    virtual std::uint64_t position() const = 0;

    // Moves the reading position; a position past the end is allowed, reading there gives 0
    // bytes. A stream that cannot move throws qb::EReadError.
    virtual void seek(std::uint64_t position) = 0;

    virtual std::uint64_t size() const = 0;

    // The bytes from the reading position to the end, when the stream already holds them in
    // memory that lives as long as it does: a reader may then use them in place instead of
    // copying them out. Empty for a stream that does not hold them.
    virtual std::string_view heldBytes() const { return {}; }
};

class OutputStream {
public:
    virtual ~OutputStream() = default;

    // Writes `size` bytes and returns how many the stream took: fewer means it is full or
    // failed, which the conversions report as a write error.
    virtual std::size_t write(const void* data, std::size_t size) = 0;

    // The position the next write goes to.
    virtual std::uint64_t position() const = 0;

    // Replaces bytes written earlier, at `offset`, without moving the position. The text
    // reader writes a binary value's length this way once it has seen the whole value, so
    // that the value's data never has to be held in memory. False when the stream cannot.
    virtual bool overwrite(std::uint64_t offset, const void* data, std::size_t size) = 0;
};

} // namespace qb::formconv
