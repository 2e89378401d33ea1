// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The field types and alignments of the database layer, in the class library's order.
namespace qb {

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftBlob,
    ftMemo,
    ftGraphic,
};

inline constexpr int fieldTypeCount = 17;

// "Unknown", "String", ... "Graphic": the names the structure listing prints.
std::string_view fieldTypeName(TFieldType type);

enum TAlignment {
    taLeftJustify,
    taRightJustify,
    taCenter,
};

} // namespace qb
