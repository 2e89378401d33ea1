// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testsupport/envguard.h"
#include "testsupport/tempdir.h"

#include <time.h>

// Helpers shared by the platform core tests, beside the temporary folder and the whole-file
// reads and writes of every test: a time zone set for the length of a test.
namespace qb::testing {

// Sets TZ (a POSIX rule such as "UTC0" needs no zone files) and puts the old one back.
class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const char* zone) {
        environment_.set("TZ", zone);
        tzset();
    }
    ~TimeZoneGuard() {
        environment_.restore();
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    EnvironmentGuard environment_;
};

} // namespace qb::testing
