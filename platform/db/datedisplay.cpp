// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/datedisplay.h"

#include "platform/core/datetime.h"
#include "platform/db/paradoxvalues.h"

namespace qb {

namespace {

DateTime toDateTime(std::int32_t day, std::int32_t milliseconds) {
    const CivilDate date = civilFromParadoxDay(day);
    const std::int32_t seconds = milliseconds / 1000;
    DateTime value;
    value.year = date.year;
    value.month = date.month;
    value.day = date.day;
    value.hour = seconds / 3600;
    value.minute = seconds / 60 % 60;
    value.second = seconds % 60;
    return value;
}

} // namespace

std::string formatParadoxDate(std::int32_t day, const FormatSettings& settings) {
    return dateToStr(toDateTime(day, 0), settings);
}

std::string formatParadoxTime(std::int32_t milliseconds, const FormatSettings& settings) {
    // The time alone stands on the class library's day zero.
    DateTime value = toDateTime(paradoxDayFromCivil(1899, 12, 30), milliseconds);
    return timeToStr(value, settings);
}

std::string formatParadoxDateTime(std::int32_t day, std::int32_t milliseconds,
                                  const FormatSettings& settings) {
    return dateTimeToStr(toDateTime(day, milliseconds), settings);
}

} // namespace qb
