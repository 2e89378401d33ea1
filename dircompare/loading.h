// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"
#include "dircompare/entries.h"
#include "platform/core/directorylisting.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reading one side of the comparison from its pattern, the text its header panel shows: a
// directory path ending in "/" followed by a file mask ("/home/jo/src/*.PAS").
namespace qb::dircompare {

struct SidePattern {
    std::string directory; // up to and including the last "/"; empty when there is none
    std::string mask;      // what follows it
};

SidePattern splitPattern(std::string_view pattern);

// The pattern of a directory chosen with a mask: the directory, one "/" (not doubled
// after the root) and the mask.
std::string joinPattern(std::string_view directory, std::string_view mask);

// Adds the plain files of `pattern` to `list` (directories, hidden and system files are left
// out; read-only files are taken). The list is not cleared first. A directory that does not
// exist or cannot be read adds nothing and is no error: the side then simply lists no file.
void loadDirectory(const std::string& pattern, EntryList& list);

// The same for whoever must tell an empty directory from one that cannot be read: raises
// EInOutError ("Chemin non trouvé" ...) when the directory cannot be listed. With `hidden`
// Listed, the hidden files are taken too.
void loadDirectoryOrFail(const std::string& pattern, EntryList& list,
                         HiddenEntries hidden = HiddenEntries::Skipped);

// Called as a load goes, with the number of files read so far; a load stops early, keeping
// what it has read, when this answers false.
using LoadProgress = std::function<bool(std::size_t filesRead)>;

// The folders of a tree that could not be read, each named as the user would name it: the
// side's directory and the folder's path below it ("/home/jo/src/private/keys").
using UnreadableFolders = std::vector<std::string>;

// Adds the plain files of the whole tree below the pattern's directory whose names match its
// mask, each named by its path below that directory ("units/a.pas"). Hidden files and
// folders, special files and links to directories are left out, as the search leaves them.
// The walk is bound to the tree: each folder is opened from its parent's descriptor, and one
// that became a link or no folder since its parent was listed is passed over as a link is.
// A folder that cannot be read is passed over and added to `unreadable`, and so is one of
// whose files one could not be examined (what could be read of it is kept). Raises EInOutError
// when the directory itself cannot be listed. False when `progress` stopped it. With `hidden`
// Listed, hidden files are taken and hidden folders entered like any other.
bool loadTreeOrFail(const std::string& pattern, EntryList& list, const LoadProgress& progress = {},
                    UnreadableFolders* unreadable = nullptr,
                    HiddenEntries hidden = HiddenEntries::Skipped);

// The one box a load shows for the folders it could not read: their count and the first
// five, one a line ("Répertoire(s) illisible(s) : 7\r/src/a\r...\r…"). Empty when none.
std::string unreadableFoldersMessage(const UnreadableFolders& folders);

// Reads the side's pattern into its list: one level, or with `wholeTree` the whole
// tree. The list is not cleared first; a side that cannot be read adds nothing. False when
// `progress` stopped it.
bool loadSide(ComparisonSide& side, bool wholeTree, const LoadProgress& progress = {},
              UnreadableFolders* unreadable = nullptr);

// The message for two trees of which one holds the other; empty when neither does. Such
// trees would list the inner one's files on both sides.
std::string nestedTreesMessage(const std::string& sourceDirectory,
                               const std::string& targetDirectory);

// `path` itself when it is an existing directory, else its nearest existing parent, else
// empty: where to reopen the chooser for a side whose directory has gone.
std::string nearestExistingDirectory(std::string_view path);

} // namespace qb::dircompare
