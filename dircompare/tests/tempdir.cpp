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

// Makes stamped files for the tests and compresses them with the external mscompress program,
// which inherits this environment.
extern char** environ;

namespace qb::dircompare::testing {

// Sets access and modification time alike, to whole seconds, and throws on failure so that no test
// goes on with a wrong stamp.
std::string TempDir::file(const std::string& name, std::size_t size, std::time_t mtime) const {
    const std::string full = write(name, std::string(size, 'x'));
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    if (::utimensat(AT_FDCWD, full.c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot stamp " + full);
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
    // Reaps the child; a signal or a nonzero exit code also gives the empty result.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {};
    }
    return path + "_";
}

} // namespace qb::dircompare::testing
