// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fast listing for tree walks that need only the kind of each entry: the kind comes from
// the directory listing itself, and only an entry whose kind the file system does not tell
// (or a symbolic link, to learn what it names) is examined with stat. Hidden entries (a
// name that begins with "."), "." and ".." are left out unless asked for, as are devices,
// pipes, sockets and dangling links: the walks never search or enter them.
namespace qb {

// Whether the entries whose name begins with "." are listed ("." and ".." never are).
enum class HiddenEntries : std::uint8_t { Skipped, Listed };

enum class EntryKind : std::uint8_t {
    File,          // a regular file, or a link to one
    Directory,     // a directory itself
    DirectoryLink, // a link to a directory: walks do not follow it
};

struct ListedEntry {
    std::string name;
    EntryKind kind;
};

// The entries of the directory `path` in the order the listing returns them. False when
// the directory cannot be opened or its listing fails part-way; `entries` is then empty.
bool listDirectory(const std::string& path, std::vector<ListedEntry>& entries,
                   HiddenEntries hidden = HiddenEntries::Skipped);

// The same for the open directory `directoryFd`, read from its start; the descriptor stays
// the caller's. The walks that are bound to a tree list what they opened, never a path.
bool listDirectoryAt(int directoryFd, std::vector<ListedEntry>& entries,
                     HiddenEntries hidden = HiddenEntries::Skipped);

} // namespace qb
