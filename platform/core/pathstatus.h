// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What a path names, looked up with its links followed, as the system's stat finds it: for a
// choice made before anything is opened (the folder a user chose, a table's directory, a
// settings file to read). A reader or a writer still decides on what it opened, never on
// these: the path can change between the look-up and the open.
namespace qb {

// True when `path` names anything, a link followed to what it names: a dangling link, an
// empty path or one that cannot be looked up names nothing.
bool pathExists(const std::string& path);

// True when `path` names a directory or a link to one.
bool isDirectory(const std::string& path);

} // namespace qb
