// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/copychannel.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <unistd.h>

namespace qb::lzcopy {

namespace {

constexpr std::size_t bufferSize = 256 * 1024;
// The kernel copies in pieces of its own; one call is asked for no more than this.
constexpr std::uint64_t kernelChunk = std::uint64_t{1} << 30;
constexpr std::uint64_t unlimited = std::numeric_limits<std::uint64_t>::max();

// True when `fault` lies in [offset, offset + size).
bool covers(const std::optional<std::uint64_t>& fault, std::uint64_t offset, std::size_t size) {
    return fault && *fault >= offset && *fault - offset < size;
}

bool isWriteSideError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

} // namespace

CopyChannel::CopyChannel(int source, int target, std::uint64_t sourceSize, const CopyFaults& faults)
    : source_(source), target_(target), sourceSize_(sourceSize), faults_(faults) {
}

CopyChannel::~CopyChannel() = default;

ssize_t CopyChannel::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
    // Only a byte the file holds can be the faulty one.
    const std::uint64_t held = offset < sourceSize_ ? sourceSize_ - offset : 0;
    if (covers(faults_.readFailsAt, offset,
               static_cast<std::size_t>(std::min<std::uint64_t>(size, held)))) {
        errno = EIO;
        return -1;
    }
    for (;;) {
        const ssize_t got = ::pread(source_, buffer, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

bool CopyChannel::append(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t allowed = size;
    const bool faulty = covers(faults_.writeFailsAt, written_, size);
    if (faulty) {
        allowed = static_cast<std::size_t>(*faults_.writeFailsAt - written_);
    }
    while (allowed > 0) {
        const ssize_t put = ::pwrite(target_, bytes, allowed, static_cast<off_t>(written_));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += put;
        allowed -= static_cast<std::size_t>(put);
        written_ += static_cast<std::uint64_t>(put);
    }
    if (faulty) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

std::uint64_t CopyChannel::roomBeforeFault(std::uint64_t position) const {
    std::uint64_t room = unlimited;
    if (faults_.readFailsAt && *faults_.readFailsAt >= position) {
        room = std::min(room, *faults_.readFailsAt - position);
    }
    if (faults_.writeFailsAt && *faults_.writeFailsAt >= written_) {
        room = std::min(room, *faults_.writeFailsAt - written_);
    }
    return room;
}

int CopyChannel::bufferedStep(std::uint64_t limit) {
    if (!buffer_) {
        buffer_.reset(new (std::nothrow) char[bufferSize]);
        if (!buffer_) {
            return lz::outOfMemory;
        }
    }
    // At a faulty byte the step still asks for a whole buffer, so that it meets the fault.
    const std::size_t wanted =
        limit == 0 ? bufferSize
                   : static_cast<std::size_t>(std::min<std::uint64_t>(limit, bufferSize));
    const ssize_t got = readAt(written_, buffer_.get(), wanted);
    if (got < 0) {
        return lz::readError;
    }
    if (got == 0) {
        return 0;
    }
    if (!append(buffer_.get(), static_cast<std::size_t>(got))) {
        return lz::writeError;
    }
    return 1;
}

std::int64_t CopyChannel::copyAll() {
    bool useKernel = true;
    for (;;) {
        const std::uint64_t limit = roomBeforeFault(written_);
        if (useKernel && limit > 0) {
            auto in = static_cast<off_t>(written_);
            auto out = static_cast<off_t>(written_);
            const ssize_t copied =
                ::copy_file_range(source_, &in, target_, &out, std::min(limit, kernelChunk), 0);
            if (copied > 0) {
                written_ += static_cast<std::uint64_t>(copied);
                continue;
            }
            if (copied == 0) {
                if (written_ >= sourceSize_) {
                    return static_cast<std::int64_t>(written_);
                }
                // Some file systems answer 0 for a file they cannot copy this way; plain
                // reads then go on to the end.
                useKernel = false;
                continue;
            }
            if (errno == EINTR) {
                continue;
            }
            if (isWriteSideError(errno)) {
                return lz::writeError;
            }
            // Another file system pair, or an error whose side only a plain read and write
            // can tell.
            useKernel = false;
            continue;
        }
        const int step = bufferedStep(limit);
        if (step < 0) {
            return step;
        }
        if (step == 0) {
            return static_cast<std::int64_t>(written_);
        }
    }
}

} // namespace qb::lzcopy
