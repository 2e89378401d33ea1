// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/datetime.h"
#include "platform/core/formatsettings.h"

#include <ctime>
#include <string>
#include <string_view>

// The stamp a run gives its files: today's date with the version in the hour, the release in
// the minute and the build in the second. It travels as text in the user's own date and time
// format, as the user would type it, and is read back with the same settings.
namespace qb::timestamp {

// The date of `today` in the short date format, a blank, then hour, minute and second as
// plain decimal numbers (no leading zeros) joined by the time separator: "23/05/2024 23:0:0".
// The numbers are taken as they are, out of range or not: reading the text back decides.
std::string stampText(const DateTime& today, int hour, int minute, int second,
                      const FormatSettings& settings);

// The stamp text read back as a date and time; text that is none raises
// EConvertError "'%s' n'est pas une date et heure correcte".
DateTime readStampText(std::string_view text, const FormatSettings& settings);

// The modification time a file gets for `stamp`, in local time, as the DOS file date and
// time hold it: the second drops to the even second below (59 gives 58), and a date beyond
// what the packed form holds is brought to its nearest end.
std::time_t fileTimeOfStamp(const DateTime& stamp);

} // namespace qb::timestamp
