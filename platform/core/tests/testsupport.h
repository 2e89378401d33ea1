// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <time.h>

// Helpers shared by the platform core tests: a private temporary directory per test, files
// written byte for byte, and a time zone set for the length of a test.
namespace qb::test {

using qb::testing::TempDir;

// Files written and read back byte for byte.
inline void writeBytes(const std::string& path, std::string_view bytes) {
    qb::testing::writeFile(path, bytes);
}
inline std::string readBytes(const std::string& path) {
    return qb::testing::readFile(path);
}

// Sets TZ (a POSIX rule such as "UTC0" needs no zone files) and puts the old one back.
class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
            hadOld_ = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneGuard() {
        if (hadOld_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    std::string old_;
    bool hadOld_ = false;
};

} // namespace qb::test
