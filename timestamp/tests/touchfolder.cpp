// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp/tests/touchfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qb::testing {

// Computed during static initialisation, in the time zone in force when the program starts.
const std::time_t TouchFolder::oldStamp = localTime(2001, 1, 2, 10, 20, 30);

std::string TouchFolder::file(const std::string& name, const std::string& contents,
                              std::time_t stamp) const {
    const std::string path = *this / name;
    qb::testing::writeFile(path, contents);
    // Stamped after the write, which would otherwise set the modification time to now.
    setTimes(path, stamp);
    return path;
}

void setTimes(const std::string& path, std::time_t stamp) {
    // Element 0 is the access time, element 1 the modification time.
    struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        throw std::runtime_error("utimensat failed on " + path);
    }
}

FileTimes timesOf(const std::string& path) {
    struct stat info {};
    // EXPECT_EQ does not return: after a failed stat the zeroed times are handed back.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_atim.tv_sec};
}

} // namespace qb::testing
