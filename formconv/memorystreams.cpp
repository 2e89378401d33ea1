// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/memorystreams.h"

#include "formconv/formerrors.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace qb::formconv {

std::size_t MemoryInputStream::read(void* buffer, std::size_t size) {
    if (position_ >= bytes_.size()) {
        return 0;
    }
    const std::size_t count = std::min<std::uint64_t>(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

std::size_t MemoryOutputStream::write(const void* data, std::size_t size) {
    if (size > limit_ - std::min(limit_, bytes_.size())) {
        throw qb::EStreamError(std::string(messages::memoryStreamFull));
    }
    try {
        bytes_.append(static_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        throw qb::EStreamError(std::string(messages::memoryStreamFull));
    } catch (const std::length_error&) {
        throw qb::EStreamError(std::string(messages::memoryStreamFull));
    }
    return size;
}

bool MemoryOutputStream::overwrite(std::uint64_t offset, const void* data, std::size_t size) {
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
        return false;
    }
    std::memcpy(bytes_.data() + offset, data, size);
    return true;
}

} // namespace qb::formconv
