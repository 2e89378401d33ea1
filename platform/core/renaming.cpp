// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/renaming.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace qb {

namespace {

// Renames in three steps whose order matters: compare the two files with links followed, turn away
// names that are links themselves, then call renameat().
bool isLink(int folder, const std::string& name) {
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(info.st_mode);
}

} // namespace

RenameResult renameFile(const std::string& source, const std::string& target) {
    return renameFileAt(AT_FDCWD, source, AT_FDCWD, target);
}

RenameResult renameFileAt(int sourceFolder, const std::string& sourceName, int targetFolder,
                          const std::string& targetName) {
    struct stat from {};
    struct stat to {};
    // A missing target fails its fstatat() and falls through to the rename. Inode numbers are
    // unique only within one device, so both fields must match.
    if (::fstatat(sourceFolder, sourceName.c_str(), &from, 0) == 0 &&
        ::fstatat(targetFolder, targetName.c_str(), &to, 0) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino) {
        // Also two hard links of one file, which rename() would leave both in place.
        return RenameResult::SameFile;
    }
    // Must follow the identity test: a link "a" to "b" moved onto "b" is SameFile, not a copy of
    // "b" onto itself.
    if (isLink(sourceFolder, sourceName) || isLink(targetFolder, targetName)) {
        return RenameResult::NotRenamed;
    }
    return ::renameat(sourceFolder, sourceName.c_str(), targetFolder, targetName.c_str()) == 0
               ? RenameResult::Renamed
               : RenameResult::NotRenamed;
}

} // namespace qb
