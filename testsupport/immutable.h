// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/readablefile.h"

#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>

// Makes a file or a folder immutable for the life of the guard, so that even root cannot
// delete the file or add to the folder: the way to have the system refuse a delete or a
// create in tests that run as root. Not every file system (or container) allows it;
// `active()` tells.
namespace qb::testing {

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
        const ReadableFile file = openForReading(path_);
        if (!file.opened()) {
            return false;
        }
        int flags = 0;
        if (::ioctl(file.fd.get(), FS_IOC_GETFLAGS, &flags) != 0) {
            return false;
        }
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return ::ioctl(file.fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
    }

    std::string path_;
    bool active_ = false;
};

} // namespace qb::testing
