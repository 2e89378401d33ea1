// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/bytesource.h"

#include "platform/core/filebytes.h"
#include "platform/db/dberrors.h"

#include <cstring>

namespace qb {

// Serves byte ranges of a table's file from an open descriptor or from memory. Both sources check
// the range before touching the data, and a read either fills the whole target or raises the error
// that names the table.
FileByteSource::FileByteSource(UniqueFd fd, std::uint64_t size, std::string tableLabel)
    : fd_(std::move(fd)), size_(size), tableLabel_(std::move(tableLabel)) {
}

void FileByteSource::read(std::uint64_t offset, void* target, std::size_t length) const {
    // Written as a subtraction because offset + length could wrap around: with a size of 100 and
    // an offset of 90, at most 10 bytes pass.
    if (offset > size_ || length > size_ - offset) {
        throw dbErrors::readFailed(tableLabel_);
    }
    const ssize_t got = readAllAt(fd_.get(), target, length, offset);
    if (got < 0 || static_cast<std::size_t>(got) != length) {
        throw dbErrors::readFailed(tableLabel_);
    }
}

MemoryByteSource::MemoryByteSource(std::string_view bytes, std::string tableLabel)
    : bytes_(bytes), tableLabel_(std::move(tableLabel)) {
}

void MemoryByteSource::read(std::uint64_t offset, void* target, std::size_t length) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) {
        throw dbErrors::readFailed(tableLabel_);
    }
    // An empty view may hold a null pointer, which memcpy must not be given even for no bytes.
    if (length > 0) {
        std::memcpy(target, bytes_.data() + offset, length);
    }
}

} // namespace qb
