// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/matching.h"

#include "dircompare/comparisongrid.h"

#include <utility>

namespace qb::dircompare {

namespace {

// Walks two name-ordered lists side by side and appends to a grid one row for each pair or lone
// file that the chosen mode lists. matchInto moves new lists into the grid and sets its mode
// before it calls match, which hands the held lists to matchLists. That drops the earlier rows,
// runs the merge with the mode's rules and counts the files in the rows that result. The rows hold
// positions in the lists, so a list that is reordered or replaced has to be matched again.
struct MergeRules {
    bool oneSided;        // files of one side only are listed
    bool equalStamps;     // pairs with equal stamps are listed
    bool differentStamps; // pairs with different stamps are listed
};

// Both lists must be in compareNames order. With every rule on, source a, c and target b, c give
// the rows (0, noEntry), (noEntry, 0) and (1, 1).
void merge(const EntryList& source, const EntryList& target, Comparison& grid,
           const MergeRules& rules) {
    const auto index = [](std::size_t i) { return static_cast<std::uint32_t>(i); };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < source.size() && j < target.size()) {
        const int order = compareNames(source[i].name, target[j].name);
        // The source name comes first, and later target names only come later still, so this file
        // has no partner. The index moves on even when the mode lists no such row, or the loop
        // would not end.
        if (order < 0) {
            if (rules.oneSided) {
                grid.appendRow({index(i), RowPair::noEntry});
            }
            ++i;
        } else if (order > 0) {
            if (rules.oneSided) {
                grid.appendRow({RowPair::noEntry, index(j)});
            }
            ++j;
        } else {
            const bool equal = pairAlike(source[i], target[j]);
            if (equal ? rules.equalStamps : rules.differentStamps) {
                grid.appendRow({index(i), index(j)});
            }
            ++i;
            ++j;
        }
    }
    // One list is used up here, so at most one of these loops runs. What is left in the other has
    // no partner.
    if (rules.oneSided) {
        for (; i < source.size(); ++i) {
            grid.appendRow({index(i), RowPair::noEntry});
        }
        for (; j < target.size(); ++j) {
            grid.appendRow({RowPair::noEntry, index(j)});
        }
    }
}

void matchAllFiles(const EntryList& source, const EntryList& target, Comparison& grid) {
    merge(source, target, grid, {true, true, true});
}

void matchDifferentFiles(const EntryList& source, const EntryList& target, Comparison& grid) {
    merge(source, target, grid, {true, false, true});
}

void matchAlikeFiles(const EntryList& source, const EntryList& target, Comparison& grid) {
    merge(source, target, grid, {false, true, true});
}

} // namespace

FileCounts Comparison::match() {
    return matchLists(source.list, target.list);
}

FileCounts Comparison::matchLists(const EntryList& sourceList, const EntryList& targetList) {
    // The merge only appends, so rows of an earlier match would stay in front of the new ones.
    rows_.clear();
    heldSource_.clear();
    heldTarget_.clear();
    listsEmptied_ = false;
    clearMarks();
    switch (mode) {
    case MatchMode::AllFiles:
        matchAllFiles(sourceList, targetList, *this);
        break;
    case MatchMode::DifferentFiles:
        matchDifferentFiles(sourceList, targetList, *this);
        break;
    case MatchMode::AlikeFiles:
        matchAlikeFiles(sourceList, targetList, *this);
        break;
    }
    FileCounts counts;
    // The counts cover listed files, not the whole lists: rows (0, noEntry) and (1, 0) give source
    // 2 and target 1.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const RowPair pair = rows_[row];
        counts.source += pair.source != RowPair::noEntry ? 1 : 0;
        counts.target += pair.target != RowPair::noEntry ? 1 : 0;
    }
    return counts;
}

FileCounts matchInto(MatchMode mode, EntryList source, EntryList target, Comparison& grid) {
    grid.source.list = std::move(source);
    grid.target.list = std::move(target);
    grid.mode = mode;
    return grid.match();
}

bool pairAlike(const EntryView& source, const EntryView& target) {
    return source.stamp == target.stamp && source.content != ContentCheck::Different &&
           target.content != ContentCheck::Different;
}

bool sidesAlike(const EntryList& source, const EntryList& target) {
    if (source.size() != target.size()) {
        return false;
    }
    // Comparing by position is enough because both lists are in name order: a file missing on one
    // side puts different names at the same index.
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (compareNames(source[i].name, target[i].name) != 0 || !pairAlike(source[i], target[i])) {
            return false;
        }
    }
    return true;
}

int countFiles(const Comparison& grid, int col) {
    int count = 0;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (holdsFile(grid, col, row)) {
            ++count;
        }
    }
    return count;
}

std::string fileCountCaption(int count) {
    return std::to_string(count) + " Fichier(s)";
}

} // namespace qb::dircompare
