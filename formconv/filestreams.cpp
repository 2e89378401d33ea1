// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/filestreams.h"

#include "platform/core/errors.h"

#include <cerrno>
#include <fcntl.h>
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

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(std::exchange(other.owned_, false)) {
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    close();
}

bool FileDescriptor::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd < 0 || !std::exchange(owned_, false)) {
        return true;
    }
    return ::close(fd) == 0;
}

FileInputStream FileInputStream::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw qb::EFOpenError(path);
    }
    return FileInputStream(fd, Ownership::Owned);
}

FileInputStream::FileInputStream(int fd, Ownership ownership)
    : fd_(fd, ownership), position_(currentOffset(fd)) {
}

std::size_t FileInputStream::read(void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd_.get(), bytes + done, size - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw qb::EReadError();
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    position_ += done;
    return done;
}

void FileInputStream::seek(std::uint64_t position) {
    if (::lseek(fd_.get(), static_cast<off_t>(position), SEEK_SET) < 0) {
        throw qb::EReadError();
    }
    position_ = position;
}

std::uint64_t FileInputStream::size() const {
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) {
        throw qb::EReadError();
    }
    return static_cast<std::uint64_t>(info.st_size);
}

FileOutputStream FileOutputStream::create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw qb::EFCreateError(path);
    }
    return FileOutputStream(fd, Ownership::Owned);
}

FileOutputStream::FileOutputStream(int fd, Ownership ownership)
    : fd_(fd, ownership), position_(currentOffset(fd)) {
}

std::size_t FileOutputStream::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd_.get(), bytes + done, size - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    position_ += done;
    return done;
}

bool FileOutputStream::overwrite(std::uint64_t offset, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put =
            ::pwrite(fd_.get(), bytes + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace qb::formconv
