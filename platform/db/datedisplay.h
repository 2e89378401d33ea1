// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"

#include <cstdint>
#include <string>

// Dates and times of a table shown with the international settings. Days count from
// 1 = 0001-01-01 (the caller has checked the range 1 .. 9999-12-31); times are milliseconds
// since midnight, shown to the second.
namespace qb {

std::string formatParadoxDate(std::int32_t day, const FormatSettings& settings);
std::string formatParadoxTime(std::int32_t milliseconds, const FormatSettings& settings);
// The short date, then a blank and the long time unless the time of day is midnight.
std::string formatParadoxDateTime(std::int32_t day, std::int32_t milliseconds,
                                  const FormatSettings& settings);

} // namespace qb
