// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace qb::testing {

// The LZ compressed form of `path`, made by mscompress beside it (named with a trailing
// "_"); empty when it could not be made.
inline std::string lzCompress(const std::string& path) {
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

} // namespace qb::testing
