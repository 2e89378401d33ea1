// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/localtime.h"
#include "testsupport/tempdir.h"

#include <ctime>
#include <string>

// The stamping tests' folder: files written with a known old stamp, and their times read back.
namespace qb::testing {

class TouchFolder : public TempDir {
public:
    TouchFolder() : TempDir("quillbox-touch") {}

    // Writes a file with `contents` and gives it `stamp` as both access and modification
    // time, so that a test sees which of the two a stamping changed.
    std::string file(const std::string& name, const std::string& contents = "data",
                     std::time_t stamp = oldStamp) const;

    // A date long before any test runs: 2 January 2001, 10:20:30 local time.
    static const std::time_t oldStamp;
};

struct FileTimes {
    std::time_t modified = 0;
    long modifiedNanoseconds = 0;
    std::time_t accessed = 0;
};

// Sets both times of any kind of file (a directory, a pipe) to `stamp`.
void setTimes(const std::string& path, std::time_t stamp);

// The times of a file; fails the test when it cannot be read.
FileTimes timesOf(const std::string& path);

} // namespace qb::testing
