// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/copychannel.h"

#include "platform/core/filebytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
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
    // The copy takes the bytes the source held when it began: what it grew by since is
    // left out, and a source that ends earlier (it shrank) fails the read.
    const std::uint64_t held = offset < sourceSize_ ? sourceSize_ - offset : 0;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, held));
    if (covers(faults_.readFailsAt, offset, wanted)) {
        errno = EIO;
        return -1;
    }
    if (wanted == 0) {
        return 0;
    }
    const std::uint64_t present = std::min<std::uint64_t>(wanted, endBefore(offset));
    const ssize_t got = readAllAt(source_, buffer, static_cast<std::size_t>(present), offset);
    if (got >= 0 && static_cast<std::uint64_t>(got) < wanted) {
        errno = EIO;
        return -1;
    }
    return got;
}

std::uint64_t CopyChannel::endBefore(std::uint64_t offset) const {
    if (!faults_.sourceEndsAt) {
        return unlimited;
    }
    return *faults_.sourceEndsAt > offset ? *faults_.sourceEndsAt - offset : 0;
}

bool CopyChannel::append(const void* data, std::size_t size) {
    std::size_t allowed = size;
    const bool faulty = covers(faults_.writeFailsAt, written_, size);
    if (faulty) {
        allowed = static_cast<std::size_t>(*faults_.writeFailsAt - written_);
    }
    if (!writeAllAt(target_, data, allowed, written_)) {
        return false;
    }
    written_ += allowed;
    if (faulty) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

bool CopyChannel::reserveOutputBuffer() {
    if (!output_) {
        output_.reset(new (std::nothrow) char[outputBufferSize]);
        next_ = output_.get();
        outputEnd_ = output_ ? next_ + outputBufferSize : nullptr;
    }
    return output_ != nullptr;
}

bool CopyChannel::appendPastRoom(const void* data, std::size_t size) {
    if (!output_) {
        return append(data, size);
    }
    if (size > static_cast<std::size_t>(outputEnd_ - next_) && !flushOutput()) {
        return false;
    }
    if (size > outputBufferSize) {
        return append(data, size);
    }
    std::memcpy(next_, data, size);
    next_ += size;
    return true;
}

bool CopyChannel::flushOutput() {
    const std::size_t size = held();
    next_ = output_.get();
    return size == 0 || append(output_.get(), size);
}

std::uint64_t CopyChannel::roomBeforeFault(std::uint64_t position) const {
    std::uint64_t room = unlimited;
    if (faults_.readFailsAt && *faults_.readFailsAt >= position) {
        room = std::min(room, *faults_.readFailsAt - position);
    }
    if (faults_.writeFailsAt && *faults_.writeFailsAt >= written_) {
        room = std::min(room, *faults_.writeFailsAt - written_);
    }
    return std::min(room, endBefore(position));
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

std::uint64_t CopyChannel::nextData(std::uint64_t& dataEnd) const {
    dataEnd = sourceSize_;
    const off_t data = ::lseek(source_, static_cast<off_t>(written_), SEEK_DATA);
    if (data < 0) {
        // Only holes up to the end; or a file system that cannot tell, read as all data.
        return errno == ENXIO ? sourceSize_ : written_;
    }
    const off_t hole = ::lseek(source_, data, SEEK_HOLE);
    if (hole >= 0) {
        dataEnd = std::min(sourceSize_, static_cast<std::uint64_t>(hole));
    }
    return std::min(sourceSize_, static_cast<std::uint64_t>(data));
}

std::int64_t CopyChannel::copyAll() {
    // Read ahead as far as the system allows: the whole source is read once, in order.
    ::posix_fadvise(source_, 0, 0, POSIX_FADV_SEQUENTIAL);
    bool useKernel = true;
    std::uint64_t dataEnd = 0;
    while (written_ < sourceSize_) {
        if (written_ >= dataEnd) {
            // A hole of the source stays one in the target: it is passed over, not written.
            written_ = nextData(dataEnd);
            if (written_ >= sourceSize_) {
                break;
            }
        }
        const std::uint64_t limit = std::min(roomBeforeFault(written_), dataEnd - written_);
        if (useKernel && limit > 0) {
            auto in = static_cast<off_t>(written_);
            auto out = static_cast<off_t>(written_);
            const ssize_t copied =
                ::copy_file_range(source_, &in, target_, &out, std::min(limit, kernelChunk), 0);
            if (copied > 0) {
                written_ += static_cast<std::uint64_t>(copied);
                continue;
            }
            if (copied < 0 && errno == EINTR) {
                continue;
            }
            if (copied < 0 && isWriteSideError(errno)) {
                return lz::writeError;
            }
            // Another file system pair, a file system that cannot copy this way, a source
            // that shrank, or an error whose side only a plain read and write can tell.
            useKernel = false;
            continue;
        }
        const int step = bufferedStep(limit);
        if (step < 0) {
            return step;
        }
        if (step == 0) {
            return lz::readError;
        }
    }
    // The size the source had, also where it ends in a hole; a source that shrank meanwhile
    // (its end fell in a hole) is no copy of it.
    struct stat now {};
    if (::fstat(source_, &now) != 0 || static_cast<std::uint64_t>(now.st_size) < sourceSize_ ||
        endBefore(0) < sourceSize_) {
        return lz::readError;
    }
    // The target has the source's size already, unless the source ends in a hole: only
    // then is its size set (a truncation is a change of the file's attributes of its own).
    struct stat made {};
    if (::fstat(target_, &made) != 0) {
        return lz::writeError;
    }
    if (static_cast<std::uint64_t>(made.st_size) != sourceSize_ &&
        ::ftruncate(target_, static_cast<off_t>(sourceSize_)) != 0) {
        return lz::writeError;
    }
    return static_cast<std::int64_t>(written_);
}

} // namespace qb::lzcopy
