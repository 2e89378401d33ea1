// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/entries.h"
#include "dircompare/gridcells.h"

#include <string>

// Pairing the two sorted sides by file name into the comparison grid, in one of three
// modes. Each merge is one pass over both lists, so matching costs what the lists hold.
namespace qb::dircompare {

enum class MatchMode {
    AllFiles,       // every file, paired where both sides have it
    DifferentFiles, // files of one side only, and pairs whose stamps differ
    AlikeFiles,     // pairs only, whatever their stamps
};

// The merges append rows to a grid that was just emptied (GridCells::clear); when nothing is
// appended, the grid keeps its single empty row.
void matchAllFiles(const EntryList& source, const EntryList& target, GridCells& grid);
void matchDifferentFiles(const EntryList& source, const EntryList& target, GridCells& grid);
void matchAlikeFiles(const EntryList& source, const EntryList& target, GridCells& grid);

struct FileCounts {
    int source = 0;
    int target = 0;
};

// Empties the grid, runs the merge of `mode` and counts the files each side shows.
FileCounts matchInto(MatchMode mode, const EntryList& source, const EntryList& target,
                     GridCells& grid);

// The rows of `col` that hold a file.
int countFiles(const GridCells& grid, int col);

// "12 Fichier(s)"
std::string fileCountCaption(int count);

} // namespace qb::dircompare
