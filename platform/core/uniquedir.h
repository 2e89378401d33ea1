// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dirent.h>
#include <memory>

// Owns one open directory listing (the stream opendir and fdopendir give) and closes it, with
// the descriptor it holds, on every path out of the scope that opened it.
namespace qb {

struct DirectoryCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

using UniqueDir = std::unique_ptr<DIR, DirectoryCloser>;

} // namespace qb
