// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes a file immutable for the life of the guard, so that even root cannot delete it:
// the way to have the system refuse a delete in tests that run as root. Not every file
// system (or container) allows it; `active()` tells.
namespace qb::dircompare::testing {

class ImmutableFile {
public:
    explicit ImmutableFile(std::string path) : path_(std::move(path)) { active_ = set(true); }
    ~ImmutableFile() {
        if (active_) {
            set(false);
        }
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool active() const { return active_; }

private:
    bool set(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string path_;
    bool active_ = false;
};

} // namespace qb::dircompare::testing
