// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/filestreams.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/readablefile.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qb::formconv {

namespace {

// The descriptor's current offset, or 0 for a pipe or terminal, which have none.
std::uint64_t currentOffset(int fd) {
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset < 0 ? 0 : static_cast<std::uint64_t>(offset);
}

} // namespace

FileInputStream FileInputStream::open(const std::string& path) {
    ReadableFile file = openForReading(path);
    if (!file.opened()) {
        throw qb::EFOpenError(path);
    }
    if (!file.isFile()) {
        throw qb::EReadError(notAFileMessage(path));
    }
    return FileInputStream(std::move(file.fd));
}

// The descriptor is kept twice: `fd_` serves the calls, while `owned_` takes it only when it is
// owned and otherwise holds -1, so a borrowed one stays open. The position starts at the
// descriptor's offset, not at 0.
FileInputStream::FileInputStream(int fd, Ownership ownership)
    : owned_(ownership == Ownership::Owned ? fd : -1), fd_(fd), position_(currentOffset(fd)) {
}

// release() gives the number up first, so that only `owned_` goes on to close it.
FileInputStream::FileInputStream(UniqueFd fd) : FileInputStream(fd.release(), Ownership::Owned) {
}

std::size_t FileInputStream::read(void* buffer, std::size_t size) {
    const ssize_t got = readAll(fd_, buffer, size);
    if (got < 0) {
        throw qb::EReadError();
    }
    position_ += static_cast<std::size_t>(got);
    return static_cast<std::size_t>(got);
}

void FileInputStream::seek(std::uint64_t position) {
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
        throw qb::EReadError();
    }
    // Reached only after lseek succeeded, so a refused move leaves the position as it was.
    position_ = position;
}

struct stat FileInputStream::info() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        throw qb::EReadError();
    }
    return info;
}

std::uint64_t FileInputStream::size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        throw qb::EReadError();
    }
    return static_cast<std::uint64_t>(info.st_size);
}

FileOutputStream::FileOutputStream(int fd, Ownership ownership)
    : owned_(ownership == Ownership::Owned ? fd : -1), fd_(fd), position_(currentOffset(fd)) {
}

std::size_t FileOutputStream::write(const void* data, std::size_t size) {
    if (!writeAll(fd_, data, size)) {
        // errno is copied before another call can change it. The caller sees 0 bytes taken and the
        // position stays, even if part of the data was written.
        writeFailure_ = errno;
        return 0;
    }
    position_ += size;
    return size;
}

bool FileOutputStream::overwrite(std::uint64_t offset, const void* data, std::size_t size) {
    // The offset goes with the call, and `position_` is not touched.
    if (!writeAllAt(fd_, data, size, offset)) {
        writeFailure_ = errno;
        return false;
    }
    return true;
}

void throwWriteFailure(const FileOutputStream& output) {
    // With no errno recorded this returns, and convertFile then rethrows the error it caught.
    if (output.writeFailure() != 0) {
        throw qb::EInOutError::fromErrno(output.writeFailure());
    }
}

bool FileOutputStream::close() {
    // A write after this meets descriptor -1 and fails, rather than reaching a file later given
    // the same number.
    fd_ = -1;
    return owned_.close();
}

} // namespace qb::formconv
