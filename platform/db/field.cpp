// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/field.h"

#include "platform/db/paradoxdisplay.h"
#include "platform/db/paradoxreader.h"
#include "platform/db/paradoxvalues.h"
#include "platform/db/table.h"

namespace qb {

// Presents one column of a table as a field whose value is read afresh from the table's current
// record at each call, so moving the table changes what the getters return. The column's type
// selects the decoding, and null or unsuitable values come out as empty text, 0 or false. The
// field holds references to the table and the column and owns neither, so both must outlive it.
// The display properties start from the type's default layout.
TField::TField(const TTable& table, const ParadoxField& column, int index, std::string fieldName)
    : table_(table), column_(column), index_(index), fieldName_(std::move(fieldName)) {
    const DefaultFieldLayout layout = defaultFieldLayout(column);
    dataType_ = layout.type;
    size_ = layout.size;
    alignment_ = layout.alignment;
    displayWidth_ = layout.displayWidth;
}

const unsigned char* TField::currentRecord() const {
    // Called for its check alone; the result is not used.
    table_.reader(); // a closed table has no values
    return table_.currentRecord();
}

bool TField::isNull() const {
    const unsigned char* record = currentRecord();
    return !record || isNullValue(column_, record);
}

std::string TField::displayText() const {
    std::string out;
    appendDisplayText(out);
    return out;
}

void TField::appendDisplayText(std::string& out) const {
    const unsigned char* record = table_.currentRecord();
    if (!record) {
        // Checked only when there is no record, which spares the usual case a call per value.
        table_.reader(); // a closed table has no values
        return;
    }
    const DisplayContext context{table_.displayFormats(), table_.text()};
    // The qualifier is needed: without it the name would find this member function instead of the
    // free one.
    qb::appendDisplayText(out, column_, record, context);
}

bool TField::displayTextsAreAscii() const {
    table_.reader(); // a closed table has no formats
    return qb::displayTextsAreAscii(column_, table_.displayFormats());
}

std::string TField::asString() const {
    if (column_.type == ParadoxType::Memo) {
        std::string out;
        // A memo is decoded whole with the table's own text decoder, so it escapes the length
        // limit of display texts.
        table_.text().append(out, asBytes());
        return out;
    }
    return displayText();
}

std::string TField::asBytes() const {
    const unsigned char* record = currentRecord();
    if (!record || isNullValue(column_, record)) {
        return {};
    }
    if (isParadoxBlob(column_.type)) {
        return table_.reader().readBlob(column_, record);
    }
    // The width is given explicitly because the stored bytes may contain zeros.
    return {reinterpret_cast<const char*>(record + column_.offset), column_.width};
}

double TField::asFloat() const {
    const unsigned char* record = currentRecord();
    if (!record) {
        return 0;
    }
    const unsigned char* p = record + column_.offset;
    switch (column_.type) {
    case ParadoxType::Number:
    case ParadoxType::Currency: {
        const DoubleValue v = decodeDouble(p);
        return v.state == ValueState::Value ? v.value : 0;
    }
    case ParadoxType::Bcd: {
        const BcdValue v = decodeBcd(p);
        if (v.state != ValueState::Value) {
            return 0;
        }
        double value = 0;
        for (const char digit : v.digits) {
            // The digits are first gathered as a whole number, then divided by ten sizeByte times:
            // digits 12345 with a sizeByte of 2 give 123.45.
            value = value * 10 + (digit - '0');
        }
        for (int i = 0; i < column_.sizeByte; ++i) {
            value /= 10;
        }
        return v.negative ? -value : value;
    }
    default:
        // Integer and logical columns are widened from asInteger; types it does not handle, such
        // as text, give 0.
        return asInteger();
    }
}

std::int32_t TField::asInteger() const {
    const unsigned char* record = currentRecord();
    if (!record) {
        return 0;
    }
    const unsigned char* p = record + column_.offset;
    switch (column_.type) {
    case ParadoxType::Short:
        return decodeShort(p).value;
    case ParadoxType::Long:
    case ParadoxType::AutoInc:
        return decodeLong(p).value;
    case ParadoxType::Logical:
        return asBoolean() ? 1 : 0;
    default:
        return 0;
    }
}

bool TField::asBoolean() const {
    const unsigned char* record = currentRecord();
    if (!record || column_.type != ParadoxType::Logical) {
        return false;
    }
    const LogicalValue v = decodeLogical(record + column_.offset);
    // A null logical is reported as false, so isNull is needed to tell the two apart.
    return v.state == ValueState::Value && v.value;
}

} // namespace qb
