// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/renaming.h"

#include <cstdio>
#include <sys/stat.h>

namespace qb {

namespace {

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

RenameResult renameFile(const std::string& source, const std::string& target) {
    struct stat from {};
    struct stat to {};
    if (::stat(source.c_str(), &from) == 0 && ::stat(target.c_str(), &to) == 0 &&
        from.st_dev == to.st_dev && from.st_ino == to.st_ino) {
        // Also two hard links of one file, which rename() would leave both in place.
        return RenameResult::SameFile;
    }
    if (isLink(source) || isLink(target)) {
        return RenameResult::NotRenamed;
    }
    return ::rename(source.c_str(), target.c_str()) == 0 ? RenameResult::Renamed
                                                         : RenameResult::NotRenamed;
}

} // namespace qb
