// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/resourcesource.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/resources/resourceerror.h"

#include <cerrno>
#include <utility>

namespace qb::resources {

// Gives the container readers one way to fetch bytes, from an open file or from a string in
// memory. ofFile and ofBytes each fill one of the two and record the size; read checks the range
// against that size, then uses the string if fd_ is not valid. readUpTo shortens the length to
// what is left and goes through read.
ResourceSource ResourceSource::ofFile(UniqueFd fd, std::uint64_t size, std::string name) {
    ResourceSource source;
    source.fd_ = std::move(fd);
    source.size_ = size;
    source.name_ = std::move(name);
    return source;
}

ResourceSource ResourceSource::ofBytes(std::string bytes, std::string name) {
    ResourceSource source;
    // Taken before the move, after which the length of bytes is unspecified.
    source.size_ = bytes.size();
    source.bytes_ = std::move(bytes);
    source.name_ = std::move(name);
    return source;
}

std::string ResourceSource::read(std::uint64_t offset, std::uint64_t length) const {
    if (!holds(offset, length)) {
        fail();
    }
    if (!fd_.valid()) {
        return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    const ssize_t got = readAllAt(fd_.get(), bytes.data(), bytes.size(), offset);
    // A system error is reported as such, not as a bad format.
    if (got < 0) {
        throw EInOutError::fromErrno(errno, name_);
    }
    if (static_cast<std::uint64_t>(got) != length) {
        fail();
    }
    return bytes;
}

std::string ResourceSource::readUpTo(std::uint64_t offset, std::uint64_t length) const {
    if (offset >= size_) {
        return {};
    }
    return read(offset, std::min(length, size_ - offset));
}

void ResourceSource::fail() const {
    throw EInvalidResources::in(name_);
}

} // namespace qb::resources
