// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/bufferedio.h"

#include "platform/core/errors.h"

#include <algorithm>
#include <cstring>

namespace qb::formconv {

// Moves bytes between the streams and fixed buffers. The reader draws from one window, data_
// between position_ and end_, which is either its own buffer or bytes the stream already holds;
// gather() refills the first kind and leaves the second as it is. The writer counts in drained_
// what has left its buffer, so an earlier offset can be found on either side of that mark. A
// failed write sets failed_, which stops later drains.
BufferedReader::BufferedReader(InputStream& in) : in_(in) {
    const std::string_view held = in.heldBytes();
    if (!held.empty()) {
        // The stream's position moves past what is held, as if it had all been read.
        in.seek(in.position() + held.size());
        data_ = reinterpret_cast<const std::uint8_t*>(held.data());
        end_ = held.size();
    }
}

std::size_t BufferedReader::gather(std::size_t wanted) {
    if (inPlace()) {
        return end_ - position_;
    }
    // Unread bytes move to the front so that the request fits in one piece: with position_ 4090
    // and end_ 4096, six bytes move and 4090 become free.
    if (position_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
        end_ -= position_;
        position_ = 0;
    }
    while (end_ < wanted) {
        const std::size_t got = in_.read(buffer_.data() + end_, buffer_.size() - end_);
        if (got == 0) {
            break;
        }
        end_ += got;
    }
    return end_ - position_;
}

void BufferedReader::fill(std::size_t needed) {
    if (gather(needed) < needed) {
        throw qb::EReadError();
    }
}

const std::uint8_t* BufferedReader::view(std::size_t& count) {
    if (end_ - position_ < count) {
        count = std::min(count, gather(count));
    }
    return data_ + position_;
}

void BufferedReader::rewind(std::uint64_t offset) {
    const std::uint64_t bufferStart = in_.position() - end_;
    // The stream stands at the window's end, so a window of 4096 bytes ending at 8192 starts at
    // 4096, and offset 5000 gives position_ 904 without a seek.
    if (offset >= bufferStart && offset <= in_.position()) {
        position_ = static_cast<std::size_t>(offset - bufferStart);
        return;
    }
    in_.seek(offset);
    data_ = buffer_.data();
    position_ = 0;
    end_ = 0;
}

void BufferedWriter::putAcross(const char* bytes, std::size_t size) {
    while (size > 0) {
        if (used_ == buffer_.size()) {
            drain();
        }
        const std::size_t count = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes, count);
        used_ += count;
        bytes += count;
        size -= count;
    }
}

void BufferedWriter::overwrite(std::uint64_t offset, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    // The range may straddle the mark: with drained_ 16384, four bytes at 16382 put two in the
    // stream and two at the buffer's start.
    if (offset < drained_) {
        const std::size_t outside =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, drained_ - offset));
        if (!out_.overwrite(base_ + offset, bytes, outside)) {
            failed_ = true;
            throw qb::EWriteError();
        }
        bytes += outside;
        size -= outside;
        offset += outside;
    }
    if (size > 0) {
        std::memcpy(buffer_.data() + (offset - drained_), bytes, size);
    }
}

void BufferedWriter::drain() {
    if (used_ == 0) {
        return;
    }
    if (failed_) {
        throw qb::EWriteError();
    }
    const std::size_t taken = out_.write(buffer_.data(), used_);
    if (taken != used_) {
        // Part of the block may already be out, so trying again could write those bytes twice.
        failed_ = true;
        throw qb::EWriteError();
    }
    drained_ += used_;
    used_ = 0;
}

void BufferedWriter::flushAfterFailure() noexcept {
    if (failed_) {
        return;
    }
    try {
        drain();
    } catch (...) {
        // The conversion's own error is the one the user must see.
    }
}

} // namespace qb::formconv
