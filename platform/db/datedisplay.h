// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/datetime.h"

#include <cstdint>
#include <string>

// Dates and times of a table shown with the international settings. Days count from
// 1 = 0001-01-01 (the caller has checked the range 1 .. 9999-12-31); times are milliseconds
// since midnight, shown to the second.
namespace qb {

// With the short date format.
void appendParadoxDate(std::string& out, std::int32_t day, const DateTimeFormat& shortDate);
// With the long time format.
void appendParadoxTime(std::string& out, std::int32_t milliseconds, const DateTimeFormat& longTime);
// With the format "c": the short date, then a blank and the long time unless the time of
// day is midnight.
void appendParadoxDateTime(std::string& out, std::int32_t day, std::int32_t milliseconds,
                           const DateTimeFormat& dateTime);

} // namespace qb
