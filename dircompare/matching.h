// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"
#include "dircompare/entries.h"

#include <string>

// Pairing the two sorted sides by file name into the comparison's rows, in one of three
// modes. Each merge is one pass over both lists, so matching costs what the lists hold.
namespace qb::dircompare {

// Puts the two lists into the comparison as its sides and pairs them under `mode`.
FileCounts matchInto(MatchMode mode, EntryList source, EntryList target, Comparison& grid);

// True when two files of the same name count as alike: equal stamps, and no content check
// found their bytes different.
bool pairAlike(const EntryView& source, const EntryView& target);

// True when every file of each side has a partner of the same name and stamp on the other:
// the different-files mode would list nothing.
bool sidesAlike(const EntryList& source, const EntryList& target);

// The rows of `col` that hold a file.
int countFiles(const Comparison& grid, int col);

// "12 Fichier(s)"
std::string fileCountCaption(int count);

} // namespace qb::dircompare
