// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary text as a date and time: either a conversion error or a valid date and
// time that formats and reads back to itself. The same bytes also serve as a format pattern.

#include "platform/core/datetime.h"
#include "platform/core/errors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qb::FormatSettings settings = qb::FormatSettings::french();

    try {
        const qb::DateTime value = qb::strToDateTime(text, settings);
        if (!qb::isValidDate(value.year, value.month, value.day) || value.hour < 0 ||
            value.hour > 23 || value.minute < 0 || value.minute > 59 || value.second < 0 ||
            value.second > 59) {
            std::abort();
        }
        if (qb::strToDateTime(qb::formatDateTime("dd/mm/yyyy hh:nn:ss", value, settings),
                              settings) != value) {
            std::abort();
        }
    } catch (const qb::EConvertError&) {
    }

    const std::string formatted =
        qb::formatDateTime(text.substr(0, 64), qb::DateTime{2026, 3, 5, 14, 7, 9}, settings);
    if (formatted.size() > 64 * 64) {
        std::abort();
    }
    return 0;
}
