// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/bytesource.h"
#include "platform/db/paradoxheader.h"

#include <vector>

// The Required flags of a table, from the check records of its .VAL file.
namespace qb {

// One flag per field of `header`. The walk stops at the first check record that does not fit
// the file or names a field the table does not have; that record and the ones after it count
// as "not required", so a damaged .VAL never keeps the table from opening.
std::vector<bool> readRequiredFlags(const ByteSource& val, const ParadoxHeader& header);

} // namespace qb
