// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/memorystreams.h"

#include "formconv/formerrors.h"
#include "platform/core/errors.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace qb::formconv {

// Keeps streams in memory: one reads a caller's bytes, one gathers output in a single string, and
// one gathers it in blocks of 262144 bytes. Both writers check their limit before they copy
// anything and turn a failed allocation into the same stream error. In the block stream a byte's
// offset alone gives its place: the quotient by kBlockSize is the block, the remainder the place
// within it. Overwriting is confined to bytes already written and leaves the end where it is.
std::size_t MemoryInputStream::read(void* buffer, std::size_t size) {
    // A seek may have gone past the end; testing this first keeps the subtraction below from
    // wrapping.
    if (position_ >= bytes_.size()) {
        return 0;
    }
    const std::size_t count = std::min<std::uint64_t>(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

std::size_t MemoryOutputStream::write(const void* data, std::size_t size) {
    // Compares with the room left, because adding the sizes could overflow: a limit of 10 with 8
    // bytes held leaves 2, so 3 are refused.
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

std::size_t BlockOutputStream::write(const void* data, std::size_t size) {
    if (size > limit_ - std::min(limit_, size_)) {
        throw qb::EStreamError(std::string(messages::memoryStreamFull));
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        const std::size_t within = size_ % kBlockSize;
        // With 262144 bytes in one block, the remainder is 0 and the quotient 1 equals the number
        // of blocks, so the next byte needs a new one.
        if (within == 0 && size_ / kBlockSize == blocks_.size()) {
            try {
                blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            } catch (const std::bad_alloc&) {
                throw qb::EStreamError(std::string(messages::memoryStreamFull));
            }
        }
        // Stops at the block's end: with 10 bytes of room and 25 to write, 10 go here and 15 into
        // the next block.
        const std::size_t count = std::min(left, kBlockSize - within);
        std::memcpy(blocks_[size_ / kBlockSize].get() + within, bytes, count);
        size_ += count;
        bytes += count;
        left -= count;
    }
    return size;
}

bool BlockOutputStream::overwrite(std::uint64_t offset, const void* data, std::size_t size) {
    if (offset > size_ || size > size_ - offset) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t within = static_cast<std::size_t>(offset % kBlockSize);
        const std::size_t count = std::min(size, kBlockSize - within);
        std::memcpy(blocks_[static_cast<std::size_t>(offset / kBlockSize)].get() + within, bytes,
                    count);
        offset += count;
        bytes += count;
        size -= count;
    }
    return true;
}

std::size_t BlockOutputStream::read(std::uint64_t offset, void* buffer, std::size_t size) const {
    if (offset >= size_) {
        return 0;
    }
    size = std::min<std::uint64_t>(size, size_ - offset);
    auto* to = static_cast<char*>(buffer);
    for (std::size_t left = size; left > 0;) {
        const std::size_t within = static_cast<std::size_t>(offset % kBlockSize);
        const std::size_t count = std::min(left, kBlockSize - within);
        std::memcpy(to, blocks_[static_cast<std::size_t>(offset / kBlockSize)].get() + within,
                    count);
        offset += count;
        to += count;
        left -= count;
    }
    return size;
}

void BlockOutputStream::writeTo(OutputStream& out) const {
    for (std::size_t block = 0; block * kBlockSize < size_; ++block) {
        // The last block may be partly filled and its rest was never initialised: 300000 bytes go
        // out as 262144 and 37856.
        const std::size_t count = std::min(kBlockSize, size_ - block * kBlockSize);
        if (out.write(blocks_[block].get(), count) != count) {
            throw qb::EWriteError();
        }
    }
}

} // namespace qb::formconv
