// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/fieldtypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The field definitions of a table, as the structure listing prints them.
namespace qb {

struct TFieldDef {
    int fieldNo = 0;  // position among the table's columns, from 1
    std::string name; // UTF-8, from the table's page
    TFieldType dataType = ftUnknown;
    std::uint16_t size = 0; // declared length (String, Bytes, large objects), BCD decimals, else 0
    bool required = false;  // the table requires a value (its .VAL file)
};

// In the table's field order; made when the table opens and kept after it closes.
using TFieldDefs = std::vector<TFieldDef>;

} // namespace qb
