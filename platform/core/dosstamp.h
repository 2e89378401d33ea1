// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>

// The MS-DOS packed file date and time the toolbox shows and compares: the high 16 bits are
// the date ((year - 1980) * 512 + month * 32 + day), the low 16 bits the time
// (hour * 2048 + minute * 32 + seconds / 2), held as a signed 32-bit value. Seconds have a
// resolution of two.
namespace qb {

struct DosDateTime {
    int year = 1980; // 1980 .. 2107
    int month = 1;   // 1 .. 12
    int day = 1;     // 1 .. 31
    int hour = 0;    // 0 .. 23
    int minute = 0;  // 0 .. 59
    int second = 0;  // 0 .. 59; packing keeps second / 2
    friend bool operator==(const DosDateTime&, const DosDateTime&) = default;
};

// Packs the fields; each field is first clamped to its range (a year before 1980 gives
// 1980-01-01 00:00:00, after 2107 gives 2107-12-31 23:59:58), odd seconds drop to the
// even second below.
std::int32_t packDosStamp(const DosDateTime& value);

// Unpacks the fields as they stand in the bits (no validation: a damaged stamp unpacks to
// whatever its bits say, seconds are always even).
DosDateTime unpackDosStamp(std::int32_t stamp);

// The stamp of a file time: the local time of `t`, clamped to what the packed form holds
// (never wrapped).
std::int32_t dosStampFromTime(std::time_t t);

// The local time of a stamp, as a time_t (seconds even). A stamp whose fields are out of
// range is normalised the way mktime does.
std::time_t timeFromDosStamp(std::int32_t stamp);

} // namespace qb
