// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"

#include <functional>
#include <string>

// The comparison as records for scripts (quillbox-compare --null): one record per row the
// mode lists, its fields separated by TAB:
//
//   status  path  source size  source time  target size  target time
//
// The status is "<" (the source only), ">" (the target only), "M" (a pair that differs) or
// "=" (a pair alike). The path is the file's name below its side's directory, its bytes as
// stored. Sizes are in bytes and times in seconds since the epoch, both empty for a side
// without the file. The time is the one the comparison compares: the file's DOS stamp (local
// time, to two seconds, clamped to 1980..2107), so that "=" and the times agree. A name may
// hold a TAB itself: the path is what lies between the first TAB and the last four.
namespace qb::dircompare {

// Hands each record, without its terminating NUL, to `record`.
void forEachRecord(const Comparison& grid, const std::function<void(const std::string&)>& record);

} // namespace qb::dircompare
