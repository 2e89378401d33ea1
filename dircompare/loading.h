// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/entries.h"

#include <string>
#include <string_view>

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
// EInOutError ("Chemin non trouvé" ...) when the directory cannot be listed.
void loadDirectoryOrFail(const std::string& pattern, EntryList& list);

// `path` itself when it is an existing directory, else its nearest existing parent, else
// empty: where to reopen the chooser for a side whose directory has gone.
std::string nearestExistingDirectory(std::string_view path);

} // namespace qb::dircompare
