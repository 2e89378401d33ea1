// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/bytesource.h"

#include "platform/db/dberrors.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qb {

FileByteSource::FileByteSource(int fd, std::uint64_t size, std::string tableLabel)
    : fd_(fd), size_(size), tableLabel_(std::move(tableLabel)) {
}

FileByteSource::~FileByteSource() {
    ::close(fd_);
}

void FileByteSource::read(std::uint64_t offset, void* target, std::size_t length) const {
    if (offset > size_ || length > size_ - offset) {
        throw dbErrors::readFailed(tableLabel_);
    }
    auto* out = static_cast<char*>(target);
    while (length > 0) {
        const ssize_t got = ::pread(fd_, out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw dbErrors::readFailed(tableLabel_);
        }
        out += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
}

MemoryByteSource::MemoryByteSource(std::string_view bytes, std::string tableLabel)
    : bytes_(bytes), tableLabel_(std::move(tableLabel)) {
}

void MemoryByteSource::read(std::uint64_t offset, void* target, std::size_t length) const {
    if (offset > bytes_.size() || length > bytes_.size() - offset) {
        throw dbErrors::readFailed(tableLabel_);
    }
    if (length > 0) {
        std::memcpy(target, bytes_.data() + offset, length);
    }
}

} // namespace qb
