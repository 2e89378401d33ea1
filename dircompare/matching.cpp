// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/matching.h"

#include "dircompare/comparisongrid.h"

namespace qb::dircompare {

namespace {

// Appends rows in merge order: the first row written is the grid's empty row, each further
// one a new last row.
class RowWriter {
public:
    explicit RowWriter(GridCells& grid) : grid_(grid) {}

    void sourceOnly(const Entry& source) {
        const int row = nextRow();
        put(sourceColumn, row, source, 0);
        putBlank(targetColumn, row);
    }
    void targetOnly(const Entry& target) {
        const int row = nextRow();
        putBlank(sourceColumn, row);
        put(targetColumn, row, target, 0);
    }
    void pair(const Entry& source, const Entry& target) {
        const int row = nextRow();
        put(sourceColumn, row, source, source.stamp);
        put(targetColumn, row, target, target.stamp);
    }

private:
    int nextRow() { return written_++ == 0 ? 0 : grid_.appendRow(); }
    void put(int col, int row, const Entry& entry, std::int32_t value) {
        GridCell& cell = grid_.cell(col, row);
        cell.text = entry.line;
        cell.value = value;
        cell.name = entry.name;
    }
    void putBlank(int col, int row) { grid_.setText(col, row, std::string(blankMarker)); }

    GridCells& grid_;
    int written_ = 0;
};

struct MergeRules {
    bool oneSided;        // files of one side only are listed
    bool equalStamps;     // pairs with equal stamps are listed
    bool differentStamps; // pairs with different stamps are listed
};

void merge(const EntryList& source, const EntryList& target, GridCells& grid,
           const MergeRules& rules) {
    grid.reserveRows(static_cast<int>(source.size() + target.size()));
    RowWriter rows(grid);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < source.size() && j < target.size()) {
        const int order = compareNames(source[i].name, target[j].name);
        if (order < 0) {
            if (rules.oneSided) {
                rows.sourceOnly(source[i]);
            }
            ++i;
        } else if (order > 0) {
            if (rules.oneSided) {
                rows.targetOnly(target[j]);
            }
            ++j;
        } else {
            const bool equal = source[i].stamp == target[j].stamp;
            if (equal ? rules.equalStamps : rules.differentStamps) {
                rows.pair(source[i], target[j]);
            }
            ++i;
            ++j;
        }
    }
    if (rules.oneSided) {
        for (; i < source.size(); ++i) {
            rows.sourceOnly(source[i]);
        }
        for (; j < target.size(); ++j) {
            rows.targetOnly(target[j]);
        }
    }
}

} // namespace

void matchAllFiles(const EntryList& source, const EntryList& target, GridCells& grid) {
    merge(source, target, grid, {true, true, true});
}

void matchDifferentFiles(const EntryList& source, const EntryList& target, GridCells& grid) {
    merge(source, target, grid, {true, false, true});
}

void matchAlikeFiles(const EntryList& source, const EntryList& target, GridCells& grid) {
    merge(source, target, grid, {false, true, true});
}

FileCounts matchInto(MatchMode mode, const EntryList& source, const EntryList& target,
                     GridCells& grid) {
    grid.clear();
    switch (mode) {
    case MatchMode::AllFiles:
        matchAllFiles(source, target, grid);
        break;
    case MatchMode::DifferentFiles:
        matchDifferentFiles(source, target, grid);
        break;
    case MatchMode::AlikeFiles:
        matchAlikeFiles(source, target, grid);
        break;
    }
    return {countFiles(grid, sourceColumn), countFiles(grid, targetColumn)};
}

int countFiles(const GridCells& grid, int col) {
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
