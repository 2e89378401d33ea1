// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/paradoxdisplay.h"

#include "platform/core/littleendian.h"
#include "platform/db/datedisplay.h"
#include "platform/db/numberformat.h"
#include "platform/db/paradoxvalues.h"

#include <charconv>

namespace qb {

namespace {

// Maps each column type to a default field layout and turns the raw bytes of a record into display
// text. appendDisplayText dispatches on the type, decodes the value and appends to the caller's
// string, using formats that DisplayFormats prepared beforehand. Large objects are never fetched:
// isNullValue looks at the record alone, and defaultFieldLayout supplies the type whose name is
// shown. displayTextsAreAscii has to agree with what appendDisplayText can write, so a change to
// one calls for a look at the other.
constexpr int numberWidth = 10;
constexpr int booleanWidth = 4;
constexpr int blobPointerSize = 10;
constexpr int displayPrecision = 15;

void appendInteger(std::string& out, std::int32_t value) {
    // The longest result, -2147483648, has 11 characters, so the conversion cannot run out of room
    // and its error code is not looked at.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void appendInvalid(std::string& out) {
    out += invalidValueText;
}

// Kept out of the display text's dispatch: its digits and decimal number would take their
// room on the stack at every value of every other type.
[[gnu::noinline]] void appendBcd(std::string& out, const ParadoxField& field,
                                 const unsigned char* p, const DisplayFormats& formats) {
    const BcdValue v = decodeBcd(p);
    if (v.state == ValueState::Value) {
        // The size byte holds the number of decimals, not a width. The view takes its length from
        // the array, so the digits need no terminating NUL.
        const DecimalNumber number = decimalFromDigits(
            v.negative, std::string_view(v.digits, sizeof v.digits), field.sizeByte);
        appendGeneral(out, number, displayPrecision, formats.decimalSeparator);
    } else if (v.state == ValueState::Invalid) {
        appendInvalid(out);
    }
}

} // namespace

DisplayFormats::DisplayFormats(const FormatSettings& settings)
    : decimalSeparator(settings.decimalSeparator), shortDate(settings.shortDateFormat, settings),
      longTime(settings.longTimeFormat, settings), dateTime("c", settings), currency(settings) {
}

DefaultFieldLayout defaultFieldLayout(const ParadoxField& field) {
    // Computed for every type but used only for the large-object ones, whose size byte the header
    // reader requires to be at least 10. For a size byte of 240 it gives the 230 leader bytes; for
    // a 4-byte Long it wraps to 65530 and is ignored.
    const auto blobSize = static_cast<std::uint16_t>(field.sizeByte - blobPointerSize);
    switch (field.type) {
    case ParadoxType::Alpha:
        return {ftString, field.sizeByte, taLeftJustify, field.sizeByte};
    case ParadoxType::Short:
        return {ftSmallint, 0, taRightJustify, numberWidth};
    case ParadoxType::Long:
    case ParadoxType::AutoInc:
        return {ftInteger, 0, taRightJustify, numberWidth};
    case ParadoxType::Logical:
        return {ftBoolean, 0, taLeftJustify, booleanWidth};
    case ParadoxType::Number:
        return {ftFloat, 0, taRightJustify, numberWidth};
    case ParadoxType::Currency:
        return {ftCurrency, 0, taRightJustify, numberWidth};
    case ParadoxType::Bcd:
        return {ftBCD, field.sizeByte, taRightJustify, numberWidth};
    case ParadoxType::Date:
        return {ftDate, 0, taLeftJustify, numberWidth};
    case ParadoxType::Time:
        return {ftTime, 0, taLeftJustify, numberWidth};
    case ParadoxType::Timestamp:
        return {ftDateTime, 0, taLeftJustify, numberWidth};
    case ParadoxType::Bytes:
        return {ftBytes, field.sizeByte, taLeftJustify, numberWidth};
    case ParadoxType::Binary:
    case ParadoxType::FmtMemo:
    case ParadoxType::Ole:
        return {ftBlob, blobSize, taLeftJustify, numberWidth};
    case ParadoxType::Memo:
        return {ftMemo, blobSize, taLeftJustify, numberWidth};
    case ParadoxType::Graphic:
        return {ftGraphic, blobSize, taLeftJustify, numberWidth};
    }
    // Reached only by a code outside the enumeration, since the switch names every type; the
    // result is then the unknown field type.
    return {};
}

// `record` points to the start of the whole record, and the field's own offset is added here. The
// test for NULL depends on how each type stores it, and it reads nothing outside the field.
bool isNullValue(const ParadoxField& field, const unsigned char* record) {
    const unsigned char* p = record + field.offset;
    switch (field.type) {
    case ParadoxType::Alpha:
    case ParadoxType::Logical:
        return p[0] == 0;
    case ParadoxType::Bcd:
        // One flag bit in the first byte tells a BCD value from NULL, so a stored zero is not
        // mistaken for NULL.
        return (p[0] & 0x40) == 0;
    case ParadoxType::Memo:
    case ParadoxType::Binary:
    case ParadoxType::FmtMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        // This is the length that readBlobValue reads at leader + 4: with a width of 30 the leader
        // takes 20 bytes and the length sits at 24. A zero length is NULL there too, so both
        // functions agree.
        return le::load32(p + field.width - 6) == 0;
    default:
        // For a Bytes field this means that a value made up entirely of zero bytes counts as NULL.
        return allZero(p, field.width);
    }
}

// Text is added after whatever `out` already holds, and nothing is cleared first. A NULL therefore
// leaves the string unchanged, and a caller that reuses a buffer must empty it itself.
void appendDisplayText(std::string& out, const ParadoxField& field, const unsigned char* record,
                       const DisplayContext& context) {
    const unsigned char* p = record + field.offset;
    const DisplayFormats& formats = context.formats;
    switch (field.type) {
    case ParadoxType::Alpha:
        context.text.append(out, alphaBytes(p, field.width));
        return;
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::AutoInc: {
        const IntegerValue v = field.type == ParadoxType::Short ? decodeShort(p) : decodeLong(p);
        // Any state other than Value adds nothing for the integer types, and the same goes for
        // Number and Currency below; the invalid marker is written only by the cases that test for
        // it.
        if (v.state == ValueState::Value) {
            appendInteger(out, v.value);
        }
        return;
    }
    case ParadoxType::Number:
    case ParadoxType::Currency: {
        const DoubleValue v = decodeDouble(p);
        if (v.state == ValueState::Value) {
            if (field.type == ParadoxType::Number) {
                appendFloat(out, v.value, formats.decimalSeparator);
            } else {
                formats.currency.append(out, v.value);
            }
        }
        return;
    }
    case ParadoxType::Bcd:
        appendBcd(out, field, p, formats);
        return;
    case ParadoxType::Logical: {
        const LogicalValue v = decodeLogical(p);
        if (v.state == ValueState::Value) {
            out += v.value ? "Vrai" : "Faux";
        } else if (v.state == ValueState::Invalid) {
            appendInvalid(out);
        }
        return;
    }
    case ParadoxType::Date: {
        const DateValue v = decodeDate(p);
        if (v.state == ValueState::Value) {
            appendParadoxDate(out, v.day, formats.shortDate);
        } else if (v.state == ValueState::Invalid) {
            appendInvalid(out);
        }
        return;
    }
    case ParadoxType::Time: {
        const TimeValue v = decodeTime(p);
        if (v.state == ValueState::Value) {
            appendParadoxTime(out, v.milliseconds, formats.longTime);
        } else if (v.state == ValueState::Invalid) {
            appendInvalid(out);
        }
        return;
    }
    case ParadoxType::Timestamp: {
        const TimestampValue v = decodeTimestamp(p);
        if (v.state == ValueState::Value) {
            appendParadoxDateTime(out, v.day, v.milliseconds, formats.dateTime);
        } else if (v.state == ValueState::Invalid) {
            appendInvalid(out);
        }
        return;
    }
    case ParadoxType::Bytes:
    case ParadoxType::Memo:
    case ParadoxType::Binary:
    case ParadoxType::FmtMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        // Only the record is consulted, so a value whose .MB file is absent or damaged still shows
        // its type name. Binary, FmtMemo and Ole share one layout type and so show the same text.
        if (!isNullValue(field, record)) {
            out += '(';
            out += fieldTypeName(defaultFieldLayout(field).type);
            out += ')';
        }
        return;
    }
}

bool displayTextsAreAscii(const ParadoxField& field, const DisplayFormats& formats) {
    // Where char is signed, a byte such as 0xA0 is negative and would pass as below 0x80; the cast
    // makes it compare as 160.
    const bool asciiSeparator = static_cast<unsigned char>(formats.decimalSeparator) < 0x80;
    switch (field.type) {
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::AutoInc:
    case ParadoxType::Logical:
        // Digits, a minus sign, "Vrai", "Faux" and the invalid marker are all ASCII, so no setting
        // can change the answer for these types.
        return true;
    case ParadoxType::Number:
    case ParadoxType::Bcd:
        return asciiSeparator;
    case ParadoxType::Currency:
        return formats.currency.writesAsciiOnly();
    case ParadoxType::Date:
        return formats.shortDate.writesAsciiOnly();
    case ParadoxType::Time:
        return formats.longTime.writesAsciiOnly();
    case ParadoxType::Timestamp:
        return formats.dateTime.writesAsciiOnly();
    default:
        // False promises nothing, which makes it the right answer for Alpha, whose characters
        // depend on the data. A new type also lands here until its texts are known to be ASCII.
        return false;
    }
}

} // namespace qb
