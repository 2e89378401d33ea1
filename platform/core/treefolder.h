// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/uniquefd.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

// Work bound to a tree. A walk or a file operation reaches the folders below a root from the
// root's open descriptor, one name at a time, and never hands the system a path below the
// root: a folder replaced by a symbolic link since it was listed (or by anything that is no
// folder) is refused instead of being followed out of the tree, "directory or not" is told by
// the descriptor that was opened, and a folder of any depth is reached, however far past the
// system's limit on a path its whole path runs.
namespace qb {

// The root the user chose, opened as a folder. A link there is followed: the user named it.
// Invalid, with errno set, when it cannot be opened as a folder.
UniqueFd openTreeRoot(const std::string& path);

// The folder `name` of the open folder `parentFd`, a link at `name` not followed. Invalid,
// with errno set, when it cannot be opened; ENOTDIR when `name` is a link or no folder.
UniqueFd openSubfolder(int parentFd, const char* name);

// What reaching a folder below a root came to.
struct FolderReach {
    UniqueFd fd;         // the folder, open; invalid when it could not be reached
    int error = 0;       // errno of the failure; ENOTDIR for a link or no folder on the way
    std::string stopped; // the path below the root of the name that stopped it ("a/b")

    bool reached() const { return fd.valid(); }
    // A name on the way is a link, or no folder (any more).
    bool refused() const { return error == ENOTDIR; }
};

// Opens the folder `relative` below the open folder `rootFd`: names separated by "/", ""
// being the root itself. A link or anything but a folder on the way is refused (and so are
// "." and ".."), never followed. With `makeMissing`, a folder that does not exist is made
// (mode 0777 less the umask) and the walk goes on into it.
FolderReach openFolderBelow(int rootFd, std::string_view relative, bool makeMissing = false);

// A stored path below a root cut before its last name: "units/deep/a.pas" gives "units/deep"
// and "a.pas", "a.pas" gives "" and "a.pas".
struct StoredPath {
    std::string_view folder;
    std::string_view name;
};
StoredPath splitStoredPath(std::string_view path);

// The folder a path names its file in, as the system reads it: "." for a bare name, "/" for
// a file of the root ("/a"); and the file's name in it.
std::string folderOfPath(const std::string& path);
std::string nameOfPath(const std::string& path);

// The path a user reads for `stopped` (as FolderReach gives it) below the root `directory`
// (as the user chose it, with or without its last "/"): the root's own path when `stopped`
// is empty.
std::string shownBelow(std::string_view directory, std::string_view stopped);

// "%s n'est plus un répertoire": a folder of a tree that became a link, or no folder, since
// the tree was listed.
std::string noLongerAFolderMessage(std::string_view path);

} // namespace qb
