// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/localtime.h"
#include "testsupport/lzcompress.h"
#include "testsupport/tempdir.h"

#include <cstddef>
#include <ctime>
#include <string>

// The comparison tests' folder: files of a given size and modification time.
namespace qb::testing {

class ComparisonFolder : public TempDir {
public:
    ComparisonFolder() : TempDir("qb-dircompare") {}

    // Writes a file of `size` bytes and gives it the modification time `mtime`.
    std::string file(const std::string& name, std::size_t size, std::time_t mtime) const;
    std::string directory(const std::string& name) const { return mkdir(name); }

    // Makes `levels` folders "level-NNNN", each in the one before, below the folder `under`
    // (made too), and at the bottom the file `name` of `size` bytes stamped `mtime`; their
    // path outgrows what a path may name, so each is made from its parent's descriptor.
    // Returns the file's path below this folder.
    std::string deepFile(const std::string& under, int levels, const std::string& name,
                         std::size_t size, std::time_t mtime) const;
};

} // namespace qb::testing
