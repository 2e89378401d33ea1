// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/pathstatus.h"

#include <sys/stat.h>

namespace qb {

// Each question is one stat call, and whatever makes it fail, such as a folder that may not be
// searched, reads as false.
bool pathExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace qb
