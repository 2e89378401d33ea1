// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Directory search with DOS-like attributes, on Linux terms: hidden is a name beginning
// with "."; a system file is anything that is neither a regular file nor a directory
// (devices, sockets, pipes, dangling links); read-only is a clear owner write bit.
// Symbolic links are followed for the entry's own kind, size and stamp.
namespace qb {

enum FileAttribute : std::uint8_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

struct FoundFile {
    std::string name;       // as stored, case kept
    std::int64_t size = 0;  // bytes
    std::int32_t stamp = 0; // DOS packed modification time (local time, clamped)
    std::uint8_t attributes = 0;
    bool isSymlink = false; // the entry itself is a symbolic link
};

// The entries of `directory` whose name matches `mask` (one DOS mask, not a ";" list: see
// matchesDosMask in dosmask.h) and whose attributes fit `attributeMask` with the DOS rule:
// plain files (read-only and archive included) are always returned; hidden, system and
// directory entries only when each of their bits is in the mask (a hidden directory needs
// both). Plain files carry faArchive. "." and ".." are never returned; an entry that
// vanishes or cannot be examined while the listing runs is passed over. Order: as the
// directory listing returns it. An empty directory name is the current directory. A
// directory that cannot be read raises EInOutError: code 3 "Chemin non trouvé" when it
// does not exist or is no directory, else as EInOutError::fromErrno.
std::vector<FoundFile> findFiles(const std::string& directory, std::string_view mask,
                                 std::uint8_t attributeMask);

// The attributes of one path (lstat for the system-file rule, stat for the rest).
// Returns false when the path does not exist.
bool fileAttributes(const std::string& path, FoundFile& out);

// Joins a directory and a name with exactly one "/" between them.
std::string joinPath(std::string_view directory, std::string_view name);

} // namespace qb
