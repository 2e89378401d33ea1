// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/datetime.h"
#include "platform/core/formatsettings.h"
#include "platform/db/codepage.h"
#include "platform/db/fieldtypes.h"
#include "platform/db/numberformat.h"
#include "platform/db/paradoxheader.h"

#include <cstdint>
#include <string>
#include <string_view>

// The default field the database layer makes for a Paradox column, and the display text of
// its value: what the table export writes, byte for byte.
namespace qb {

struct DefaultFieldLayout {
    TFieldType type = ftUnknown;
    std::uint16_t size = 0; // declared length, BCD decimals, or 0
    TAlignment alignment = taLeftJustify;
    int displayWidth = 10;
};

DefaultFieldLayout defaultFieldLayout(const ParadoxField& field);

// Shown for a value whose bytes no engine writes (a date before year 1, a BCD digit above
// 9): the value cannot be shown, and an empty text would pass it off as NULL. Ten
// characters, the display width of the types it can occur in.
inline constexpr std::string_view invalidValueText = "(invalide)";

// The formats of a table's display texts, laid out from the settings once, when the table
// opens, so that a value is formatted without reading a pattern. The settings must outlive
// the formats.
struct DisplayFormats {
    explicit DisplayFormats(const FormatSettings& settings);

    char decimalSeparator;
    DateTimeFormat shortDate;
    DateTimeFormat longTime;
    DateTimeFormat dateTime; // "c"
    CurrencyFormat currency;
};

struct DisplayContext {
    const DisplayFormats& formats;
    const TextDecoder& text; // the table's code page to UTF-8
};

bool isNullValue(const ParadoxField& field, const unsigned char* record);

// Appends the display text of the field's value in `record`: empty for NULL; text in UTF-8,
// every character kept; whole numbers in decimal digits; Number and BCD in the general format with
// 15 significant digits; Currency in the currency format; "Vrai" and "Faux"; Date in the
// short date format, Time in the long time format, Timestamp as both (the time left out at
// midnight); "(Memo)", "(Blob)", "(Graphic)", "(Bytes)" for a value of a large-object type.
void appendDisplayText(std::string& out, const ParadoxField& field, const unsigned char* record,
                       const DisplayContext& context);

// True when every display text of the field is plain ASCII, whatever its value: numbers and
// booleans under an ASCII decimal separator, amounts under an ASCII symbol, dates and times
// of formats without names. Texts and the rest may hold other characters.
bool displayTextsAreAscii(const ParadoxField& field, const DisplayFormats& formats);

} // namespace qb
