// SPDX-License-Identifier: GPL-3.0-or-later
#include "tempdir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qb::dircompare::testing {

std::string TempDir::file(const std::string& name, std::size_t size, std::time_t mtime) const {
    const std::string full = *this / name;
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + full);
    }
    const std::string bytes(size, 'x');
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(size);
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    const bool stamped = ::futimens(fd, times) == 0;
    ::close(fd);
    if (!written || !stamped) {
        throw std::runtime_error("cannot write " + full);
    }
    return full;
}

std::string lzCompress(const std::string& path) {
    const char* argv[] = {"mscompress", path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "mscompress", nullptr, nullptr, const_cast<char* const*>(argv),
                     environ) != 0) {
        return {};
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    return path + "_";
}

} // namespace qb::dircompare::testing
