// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/localtime.h"
#include "testsupport/tempdir.h"
#include <cstdint>

#include <ctime>
#include <string>

// A temporary directory of the test's own, removed with everything in it at the end.
namespace qb::dircompare::testing {

class TempDir : public qb::testing::TempDir {
public:
    TempDir() : qb::testing::TempDir("qb-dircompare") {}

    // Writes a file of `size` bytes and gives it the modification time `mtime`.
    std::string file(const std::string& name, std::size_t size, std::time_t mtime) const;
    std::string directory(const std::string& name) const { return mkdir(name); }
};

// The LZ compressed form of `path`, made by mscompress beside it (named with a trailing
// "_"); empty when it could not be made.
std::string lzCompress(const std::string& path);

using qb::testing::localTime;

} // namespace qb::dircompare::testing
