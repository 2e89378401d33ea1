// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp/stamptext.h"

#include "platform/core/dosstamp.h"

namespace qb::timestamp {

std::string stampText(const DateTime& today, int hour, int minute, int second,
                      const FormatSettings& settings) {
    std::string text = formatDateTime(settings.shortDateFormat, today, settings);
    text += ' ';
    text += std::to_string(hour);
    text += settings.timeSeparator;
    text += std::to_string(minute);
    text += settings.timeSeparator;
    text += std::to_string(second);
    return text;
}

DateTime readStampText(std::string_view text, const FormatSettings& settings) {
    return strToDateTime(text, settings);
}

std::time_t fileTimeOfStamp(const DateTime& stamp) {
    // Going through the packed form is what makes the stamp the one a DOS tool reads back.
    return timeFromDosStamp(packDosStamp(toDosDateTime(stamp)));
}

} // namespace qb::timestamp
