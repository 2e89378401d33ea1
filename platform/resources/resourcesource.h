// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/uniquefd.h"

#include <cstdint>
#include <string>

// Where a resource reader takes its bytes: an open regular file read at an offset, or bytes
// already in memory (a file taken from an archive, a fuzzer's input). Every read is checked
// against the size first, so no reader allocates for a range the file does not hold.
namespace qb::resources {

class ResourceSource {
public:
    static ResourceSource ofFile(UniqueFd fd, std::uint64_t size, std::string name);
    static ResourceSource ofBytes(std::string bytes, std::string name);

    std::uint64_t size() const { return size_; }
    const std::string& name() const { return name_; }

    // Whether [offset, offset + length) lies inside the file.
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    // The bytes of that range; a range past the end is refused with the format error, a
    // file that shrank since it was opened too.
    std::string read(std::uint64_t offset, std::uint64_t length) const;
    // At most `length` bytes from `offset`, fewer at the end of the file.
    std::string readUpTo(std::uint64_t offset, std::uint64_t length) const;
    // "Format de ressources incorrect" naming this file.
    [[noreturn]] void fail() const;

private:
    ResourceSource() = default;

    UniqueFd fd_;
    std::string bytes_;
    std::uint64_t size_ = 0;
    std::string name_;
};

} // namespace qb::resources
