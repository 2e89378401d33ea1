// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/datedisplay.h"

#include "platform/db/paradoxvalues.h"

namespace qb {

namespace {

// Splits a day number and a time in milliseconds into calendar and clock fields, then leaves the
// layout to the format the caller passes; the text is appended to the caller's string.
DateTime toDateTime(const CivilDate& date, std::int32_t milliseconds) {
    const std::int32_t seconds = milliseconds / 1000;
    DateTime value;
    value.year = date.year;
    value.month = date.month;
    value.day = date.day;
    value.hour = seconds / 3600;
    // 45,296,789 ms is 45,296 whole seconds, shown as 12:34:56; the 789 ms are dropped. Hours are
    // not wrapped, so the time must be below 86,400,000.
    value.minute = seconds / 60 % 60;
    value.second = seconds % 60;
    return value;
}

} // namespace

void appendParadoxDate(std::string& out, std::int32_t day, const DateTimeFormat& shortDate) {
    shortDate.append(out, toDateTime(civilFromParadoxDay(day), 0));
}

void appendParadoxTime(std::string& out, std::int32_t milliseconds,
                       const DateTimeFormat& longTime) {
    // The time alone stands on the class library's day zero, 1899-12-30.
    static constexpr CivilDate dayZero{1899, 12, 30};
    longTime.append(out, toDateTime(dayZero, milliseconds));
}

void appendParadoxDateTime(std::string& out, std::int32_t day, std::int32_t milliseconds,
                           const DateTimeFormat& dateTime) {
    dateTime.append(out, toDateTime(civilFromParadoxDay(day), milliseconds));
}

} // namespace qb
