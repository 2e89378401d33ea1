// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/tests/testsupport.h"

#include <string>
#include <vector>

// What the table export's tests add to the database layer's test pieces (the temporary
// folder, whole-file reads, tables written by our Paradox writer, the real tables).
namespace qb::testing {

// The lines joined with CR LF after each one, as every file of the export ends its lines.
std::string crlfLines(const std::vector<std::string>& lines);

} // namespace qb::testing
