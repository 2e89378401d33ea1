// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The rename of a move: it moves what the user sees, the file's content, and never a file
// onto itself.
namespace qb {

enum class RenameResult {
    Renamed,
    SameFile,   // the two paths name one file once links are followed: nothing was done
    NotRenamed, // the move must copy the content and remove the source (see renameFile)
};

// Renames `source` to `target`, but for a source or target that is a symbolic link (a link
// at the source moves the content of the file it names, as a move across file systems
// does, and a link at the target keeps its place, as a copy keeps it) and for a rename the
// system refuses (across file systems, onto a folder ...): those are NotRenamed.
RenameResult renameFile(const std::string& source, const std::string& target);

// The same for the file `sourceName` of the open folder `sourceFolder` and `targetName` of
// `targetFolder`, for the moves bound to a tree.
RenameResult renameFileAt(int sourceFolder, const std::string& sourceName, int targetFolder,
                          const std::string& targetName);

} // namespace qb
