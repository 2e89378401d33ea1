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

// The rows of `col` that hold a file.
int countFiles(const Comparison& grid, int col);

// "12 Fichier(s)"
std::string fileCountCaption(int count);

} // namespace qb::dircompare
