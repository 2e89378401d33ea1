// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>

namespace qb::testing {

// The time_t of a local date and time, daylight saving as the zone has it that day.
inline std::time_t localTime(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

} // namespace qb::testing
