// SPDX-License-Identifier: GPL-3.0-or-later
#include "comparisonfolder.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::testing {

// Makes files filled with the letter x whose size and modification time the test chooses. One
// method goes through full paths, the other works its way down from folder to folder by
// descriptor. In both the bytes are written before the time is set, because writing moves it. A
// step that fails ends in an exception, so no test runs on a half-made tree.
std::string ComparisonFolder::file(const std::string& name, std::size_t size,
                                   std::time_t mtime) const {
    const std::string full = write(name, std::string(size, 'x'));
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    if (::utimensat(AT_FDCWD, full.c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot stamp " + full);
    }
    return full;
}

std::string ComparisonFolder::deepFile(const std::string& under, int levels,
                                       const std::string& name, std::size_t size,
                                       std::time_t mtime) const {
    int folder = ::open(mkdir(under).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string relative = under;
    for (int level = 0; level < levels && folder >= 0; ++level) {
        char levelName[24];
        std::snprintf(levelName, sizeof levelName, "level-%04d", level);
        relative.append("/").append(levelName);
        // Only one folder is held open at a time: the inner one is opened from its parent before
        // the parent is closed. A failure gives -1, which ends the loop and is reported below.
        const int inner = ::mkdirat(folder, levelName, 0755) == 0
                              ? ::openat(folder, levelName, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        ::close(folder);
        folder = inner;
    }
    const int file =
        folder < 0 ? -1
                   : ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const std::string bytes(size, 'x');
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    // The checks run in order and stop at the first failure. A short write counts as one.
    const bool made =
        file >= 0 &&
        ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::futimens(file, times) == 0;
    if (file >= 0) {
        ::close(file);
    }
    if (folder >= 0) {
        ::close(folder);
    }
    if (!made) {
        throw std::runtime_error("cannot make the deep tree below " + under);
    }
    return relative + "/" + name;
}

} // namespace qb::testing
