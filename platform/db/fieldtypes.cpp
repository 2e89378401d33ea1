// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/fieldtypes.h"

#include <array>

namespace qb {

// The type's value is the index into the names, so they must stay in the enum's order; a value
// outside the array, negative ones included, gives "Unknown".
std::string_view fieldTypeName(TFieldType type) {
    static constexpr std::array<std::string_view, fieldTypeCount> names = {
        "Unknown", "String",   "Smallint", "Integer", "Word",    "Boolean",
        "Float",   "Currency", "BCD",      "Date",    "Time",    "DateTime",
        "Bytes",   "VarBytes", "Blob",     "Memo",    "Graphic",
    };
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : names[ftUnknown];
}

} // namespace qb
