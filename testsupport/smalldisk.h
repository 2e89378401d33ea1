// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/tempdir.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A small disk of its own for one test, mounted on a temporary folder, so that a test can
// make the disk full at the byte it wants and see what a writer leaves behind: a tmpfs, whose
// files can have their room reserved beforehand, or an ext2 image, whose cannot (fallocate
// answers EOPNOTSUPP there). Mounting needs root; `active()` tells, `reason()` says why not.
namespace qb::testing {

class SmallDisk {
public:
    enum class Kind { Reserving, NotReserving };

    explicit SmallDisk(Kind kind = Kind::Reserving, std::uint64_t bytes = 2 * 1024 * 1024)
        : folder_("quillbox-disk") {
        if (::geteuid() != 0) {
            reason_ = "mounting a small disk needs root";
            return;
        }
        if (kind == Kind::Reserving) {
            const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
            mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                               options.c_str()) == 0;
            reason_ = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
            return;
        }
        // The image lives beside the mount point, in the same temporary folder's parent.
        image_ = folder_.path() + ".img";
        std::filesystem::resize_file(createdFile(image_), bytes);
        const std::string quoted = "'" + image_ + "' ";
        mounted_ =
            std::system(("mkfs.ext2 -q -m 0 -F " + quoted + ">/dev/null 2>&1").c_str()) == 0 &&
            std::system(
                ("mount -o loop " + quoted + "'" + folder_.path() + "' >/dev/null 2>&1").c_str()) ==
                0;
        reason_ = "no ext2 image can be mounted here (mkfs.ext2, loop devices)";
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.path().c_str(), MNT_DETACH);
        }
        if (!image_.empty()) {
            ::unlink(image_.c_str());
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool active() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::string& path() const { return folder_.path(); }
    std::string file(std::string_view name) const { return folder_.file(name); }

    std::uint64_t freeBytes() const {
        struct statvfs info {};
        ::statvfs(path().c_str(), &info);
        return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    }

    // Fills the disk with a file of its own so that about `bytes` stay free (no more).
    void leaveFree(std::uint64_t bytes) {
        const int fd = ::open(file(fillerName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return;
        }
        static const std::string zeros(64 * 1024, '\0');
        for (std::uint64_t free = freeBytes(); free > bytes; free = freeBytes()) {
            const std::size_t step = static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max<std::uint64_t>(free - bytes, 1), zeros.size()));
            if (::write(fd, zeros.data(), step) <= 0) {
                break;
            }
        }
        ::close(fd);
    }

    // The disk of a writer about to put `newSize` bytes in place of an existing file of
    // `oldSize` bytes with several names: the new content fits once (as the writer stages
    // it), and half its growth beside it, not the whole. An in-place write that empties the
    // file first and then copies the content in runs out of room halfway.
    void leaveRoomForOneCopy(std::uint64_t newSize, std::uint64_t oldSize) {
        struct statvfs info {};
        ::statvfs(path().c_str(), &info);
        const std::uint64_t block = info.f_frsize;
        const std::uint64_t newBlocks = (newSize + block - 1) / block;
        const std::uint64_t oldBlocks = (oldSize + block - 1) / block;
        leaveFree((newBlocks + (newBlocks - std::min(newBlocks, oldBlocks)) / 2) * block);
    }

    // The names on the disk, but for the filler and ext2's own folder.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path())) {
            if (entry.path().filename() != fillerName && entry.path().filename() != "lost+found") {
                found.insert(entry.path().filename().string());
            }
        }
        return found;
    }

private:
    static constexpr const char* fillerName = "filler";

    static const std::string& createdFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        }
        return path;
    }

    TempDir folder_;
    std::string image_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace qb::testing
