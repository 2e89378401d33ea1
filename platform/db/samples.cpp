// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/samples.h"

#include "platform/core/pathstatus.h"

#include <cstdlib>
#include <limits.h>
#include <unistd.h>
#include <vector>

#ifndef QUILLBOX_SAMPLES_FROM_BINDIR
// Finds the samples directory by testing a fixed list of places in order. The overload without
// arguments looks at the environment first, and otherwise hands the running executable's directory
// to the overload that builds and tests the candidates.
#define QUILLBOX_SAMPLES_FROM_BINDIR "../share/quillbox/samples"
#endif
#ifndef QUILLBOX_SAMPLES_INSTALL_DIR
#define QUILLBOX_SAMPLES_INSTALL_DIR "/usr/local/share/quillbox/samples"
#endif

namespace qb {

namespace {

std::string executableDirectory() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return ".";
    }
    // readlink() writes no terminating NUL, so the string is built from the returned length.
    std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    // For "/app" the slash is at 0, and the result is "/" instead of an empty string.
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string findSamplesDirectory(std::string_view executableDirectory) {
    const std::string base(executableDirectory);
    const std::vector<std::string> candidates = {
        base + "/samples",
        base + "/../samples",
        base + "/" + QUILLBOX_SAMPLES_FROM_BINDIR,
        QUILLBOX_SAMPLES_INSTALL_DIR,
    };
    for (const std::string& candidate : candidates) {
        if (isDirectory(candidate)) {
            return candidate;
        }
    }
    return candidates.back();
}

std::string findSamplesDirectory() {
    // An empty variable counts as unset; another value is returned without checking that the
    // directory exists.
    if (const char* chosen = std::getenv("QUILLBOX_SAMPLES"); chosen && *chosen) {
        return chosen;
    }
    return findSamplesDirectory(executableDirectory());
}

} // namespace qb
