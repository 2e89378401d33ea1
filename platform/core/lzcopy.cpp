// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/lzcopy.h"

#include "platform/core/copychannel.h"
#include "platform/core/szddexpand.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

bool isLzCompressed(std::string_view head) {
    return head.substr(0, lzMagic.size()) == lzMagic;
}

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and tells whether the system took everything written (a network or a full
    // file system may only report a failed write here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The file the bytes go to until they are complete: created beside the target, hidden by
// its leading dot, and removed on every path unless it was put in the target's place.
class TemporaryFile {
public:
    TemporaryFile(const std::string& directory, mode_t mode) {
        static std::minstd_rand names{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::array<char, 16> suffix{};
            std::snprintf(suffix.data(), suffix.size(), "%08x",
                          static_cast<unsigned>(names() & 0xFFFFFFFFu));
            std::string candidate = directory + "/.quillbox-copy-" + suffix.data();
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                fd_ = std::make_unique<Descriptor>(fd);
                path_ = std::move(candidate);
                return;
            }
            if (errno != EEXIST) {
                return;
            }
        }
    }
    ~TemporaryFile() {
        fd_.reset();
        if (!path_.empty() && !placed_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return fd_ && fd_->valid(); }
    int fd() const { return fd_->get(); }
    bool close() { return fd_->close(); }
    bool replace(const std::string& target) {
        placed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return placed_;
    }

private:
    std::unique_ptr<Descriptor> fd_;
    std::string path_;
    bool placed_ = false;
};

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Where the bytes must land: the target itself, or the file a symbolic link there names,
// so that the link keeps its place as it does when a file is written through it.
std::string landingPath(const std::string& target) {
    struct stat link {};
    struct stat named {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
        ::stat(target.c_str(), &named) != 0) {
        return target;
    }
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) == nullptr) {
        return target;
    }
    return resolved;
}

std::int64_t copyOpened(int source, const struct stat& sourceInfo, const std::string& target,
                        const CopyFaults& faults) {
    const std::string landing = landingPath(target);
    struct stat existing {};
    const bool replacing = ::stat(landing.c_str(), &existing) == 0;
    if (replacing) {
        if (existing.st_dev == sourceInfo.st_dev && existing.st_ino == sourceInfo.st_ino) {
            return lz::badValue;
        }
        // Only a plain file is replaced, and not one that is read-only (as creating it
        // would have failed); a directory or a device of that name stays as it is.
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & S_IWUSR) == 0) {
            return lz::badOutHandle;
        }
    }

    TemporaryFile copy(directoryOf(landing), sourceInfo.st_mode & 0777);
    if (!copy.valid()) {
        return lz::badOutHandle;
    }
    lzcopy::CopyChannel channel(source, copy.fd(), static_cast<std::uint64_t>(sourceInfo.st_size),
                                faults);
    char head[lzMagic.size()];
    const ssize_t headSize = channel.readAt(0, head, sizeof head);
    if (headSize < 0) {
        return lz::readError;
    }
    const bool compressed =
        isLzCompressed(std::string_view(head, static_cast<std::size_t>(headSize)));
    const std::int64_t written = compressed ? lzcopy::expandLz(channel) : channel.copyAll();
    if (written < 0) {
        return written;
    }

    if (replacing) {
        // A replaced file keeps its owner and permissions (the set-id bits do not pass on
        // to new content); changing the owner is only possible for root, and is not needed
        // when it is the same.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored =
                ::fchown(copy.fd(), existing.st_uid, existing.st_gid);
        }
        if (::fchmod(copy.fd(), existing.st_mode & 0777) != 0) {
            return lz::writeError;
        }
    }
    const timespec times[2] = {{0, UTIME_NOW}, sourceInfo.st_mtim};
    if (::futimens(copy.fd(), times) != 0) {
        return lz::writeError;
    }
    if (!copy.close()) {
        return lz::writeError;
    }
    if (!copy.replace(landing)) {
        return lz::badOutHandle;
    }
    return written;
}

} // namespace

std::int64_t LzCopyService::copy(const std::string& source, const std::string& target) const {
    try {
        // Not blocking on a pipe that took a listed file's place; anything but a plain file
        // counts as a source that cannot be opened.
        const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat info {};
        if (!in.valid() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return lz::badInHandle;
        }
        return copyOpened(in.get(), info, target, faults_);
    } catch (const std::bad_alloc&) {
        return lz::outOfMemory;
    }
}

} // namespace qb
