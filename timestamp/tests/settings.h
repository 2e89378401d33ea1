// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"

// Fixed international settings, so that no test depends on the machine's locale.
namespace qb::testing {

// The French settings: "dd/mm/yyyy", "/" and ":".
inline FormatSettings frenchSettings() {
    return FormatSettings::french();
}

// A German installation: day first, "." between the date's parts, ":" in times.
inline FormatSettings germanSettings() {
    FormatSettings s = FormatSettings::french();
    s.shortDateFormat = "dd/mm/yyyy";
    s.dateSeparator = '.';
    s.timeSeparator = ':';
    return s;
}

// An American installation: month first, no leading zeros, a 12-hour clock in long times.
inline FormatSettings americanSettings() {
    FormatSettings s = FormatSettings::french();
    s.shortDateFormat = "m/d/yyyy";
    s.dateSeparator = '/';
    s.longTimeFormat = "h:nn:ss AMPM";
    s.timeSeparator = ':';
    s.timeAMString = "AM";
    s.timePMString = "PM";
    return s;
}

// A Finnish installation: "." in dates and in times alike.
inline FormatSettings finnishSettings() {
    FormatSettings s = FormatSettings::french();
    s.shortDateFormat = "d/m/yyyy";
    s.dateSeparator = '.';
    s.longTimeFormat = "h:nn:ss";
    s.timeSeparator = '.';
    return s;
}

// An ISO date, year first, with "-".
inline FormatSettings isoDateSettings() {
    FormatSettings s = FormatSettings::french();
    s.shortDateFormat = "yyyy/mm/dd";
    s.dateSeparator = '-';
    return s;
}

} // namespace qb::testing
