// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/comparisongrid.h"

#include "dircompare/loading.h"
#include "platform/core/errors.h"

#include <utility>

namespace qb::dircompare {

// Joins two sides' entry lists by rows of index pairs and answers, cell by cell, what a grid shows
// for them. A read goes from column and row through the row's pair to an entry of the list on
// show, after a bounds check; lines are made on request and not stored. Marks live apart from the
// rows and are addressed by row number, so a new matching has to carry them over by file. The free
// functions at the end work on marks and compare a row's two files through the public methods
// alone.
void ComparisonSide::setPattern(std::string_view pattern) {
    SidePattern parts = splitPattern(pattern);
    directory = std::move(parts.directory);
    mask = std::move(parts.mask);
}

// The first call moves the lists aside. A repeated call finds listsEmptied_ set and leaves the
// held entries alone, since moving again would replace the files the rows show with whatever the
// lists contain by then.
void Comparison::emptyLists() {
    if (!listsEmptied_) {
        heldSource_ = std::move(source.list);
        heldTarget_ = std::move(target.list);
        listsEmptied_ = true;
    }
    source.list.clear();
    target.list.clear();
}

// Matching renumbers the rows, so each mark is noted by its file's list index and put back
// wherever that index lands. If source entry 3 was marked in row 5 and the new mode lists it in
// row 2, row 2 gets the mark. Only Marked cells are noted: a Cleared one comes back Empty.
FileCounts Comparison::rematchKeepingMarks() {
    std::vector<bool> sourceMarked(source.list.size());
    std::vector<bool> targetMarked(target.list.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const RowPair pair = rows_[row];
        // The range test also skips a side without a file, whose index lies beyond the list.
        if (pair.source < sourceMarked.size() &&
            markAt(sourceMarkColumn, row) == MarkCell::Marked) {
            sourceMarked[pair.source] = true;
        }
        if (pair.target < targetMarked.size() &&
            markAt(targetMarkColumn, row) == MarkCell::Marked) {
            targetMarked[pair.target] = true;
        }
    }
    const FileCounts counts = match();
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const RowPair pair = rows_[row];
        if (pair.source < sourceMarked.size() && sourceMarked[pair.source]) {
            markCell(sourceMarkColumn, row) = MarkCell::Marked;
        }
        if (pair.target < targetMarked.size() && targetMarked[pair.target]) {
            markCell(targetMarkColumn, row) = MarkCell::Marked;
        }
    }
    return counts;
}

void Comparison::setContent(std::uint32_t sourceIndex, std::uint32_t targetIndex,
                            ContentCheck content) {
    source.list.setContent(sourceIndex, content);
    target.list.setContent(targetIndex, content);
}

void Comparison::swapSides() {
    std::swap(source, target);
    // The held entries change sides too, so that rows still shown after emptyLists keep pointing
    // at their own files.
    std::swap(heldSource_, heldTarget_);
    rows_.swapSides();
    // The source marks go to the hidden target mark column, so that they stay with their
    // files and come back with a second swap.
    std::swap(sourceMarks_, targetMarks_);
}

void Comparison::appendRow(RowPair pair) {
    rows_.push_back(pair);
}

int Comparison::rowCount() const {
    return rows_.empty() ? 1 : static_cast<int>(rows_.size());
}

void Comparison::checkCell(int col, int row) const {
    if (col < 0 || col >= comparisonColumnCount || row < 0 || row >= rowCount()) {
        throw EListError::indexOutOfBounds();
    }
}

RowPair Comparison::pair(int row) const {
    checkCell(0, row);
    return rows_.empty() ? RowPair{} : rows_[static_cast<std::size_t>(row)];
}

const EntryList& Comparison::shownList(int col) const {
    if (col == sourceColumn) {
        return listsEmptied_ ? heldSource_ : source.list;
    }
    return listsEmptied_ ? heldTarget_ : target.list;
}

std::optional<EntryView> Comparison::entry(int col, int row) const {
    checkCell(col, row);
    if (rows_.empty() || (col != sourceColumn && col != targetColumn)) {
        return std::nullopt;
    }
    const RowPair pair = rows_[static_cast<std::size_t>(row)];
    const std::uint32_t index = col == sourceColumn ? pair.source : pair.target;
    const EntryList& list = shownList(col);
    // A list changed since the last matching shows no file rather than another one.
    if (index >= list.size()) {
        return std::nullopt;
    }
    return list[index];
}

std::string Comparison::cellText(int col, int row) const {
    checkCell(col, row);
    // Mark columns are answered before the test for no rows, since even the single row of an empty
    // comparison can carry a mark.
    if (col == sourceMarkColumn || col == targetMarkColumn) {
        switch (markAt(col, static_cast<std::size_t>(row))) {
        case MarkCell::Empty:
            return std::string();
        case MarkCell::Cleared:
            return std::string(unmarkedText);
        case MarkCell::Marked:
            return std::string(markCharacter);
        }
    }
    if (rows_.empty()) {
        return std::string();
    }
    const std::optional<EntryView> file = entry(col, row);
    return file ? file->line() : std::string(blankMarker);
}

std::int32_t Comparison::cellValue(int col, int row) const {
    checkCell(col, row);
    if (col != sourceColumn && col != targetColumn) {
        return 0;
    }
    const std::optional<EntryView> file = entry(col, row);
    // Two columns on, wrapping at four, is the other side's line: 1 leads to 3, and 3 to (3 + 2) %
    // 4 = 1.
    const std::optional<EntryView> other = entry((col + 2) % comparisonColumnCount, row);
    return file && other ? file->stamp : 0;
}

GridCell Comparison::cell(int col, int row) const {
    GridCell shown;
    shown.text = cellText(col, row);
    shown.value = cellValue(col, row);
    if (const std::optional<EntryView> file = entry(col, row)) {
        shown.name = std::string(file->name);
    }
    return shown;
}

Comparison::MarkCell Comparison::markAt(int markCol, std::size_t row) const {
    const std::vector<MarkCell>& marks = markCol == sourceMarkColumn ? sourceMarks_ : targetMarks_;
    return row < marks.size() ? marks[row] : MarkCell::Empty;
}

Comparison::MarkCell& Comparison::markCell(int markCol, std::size_t row) {
    std::vector<MarkCell>& marks = markCol == sourceMarkColumn ? sourceMarks_ : targetMarks_;
    // The first write sizes the column for all rows at once. Reading goes through markAt, which
    // takes a missing cell as Empty and allocates nothing.
    if (marks.size() <= row) {
        marks.resize(static_cast<std::size_t>(rowCount()), MarkCell::Empty);
    }
    return marks[row];
}

bool Comparison::marked(int markCol, int row) const {
    checkCell(markCol, row);
    return markAt(markCol, static_cast<std::size_t>(row)) == MarkCell::Marked;
}

void Comparison::setMark(int markCol, int row, bool on) {
    checkCell(markCol, row);
    markCell(markCol, static_cast<std::size_t>(row)) = on ? MarkCell::Marked : MarkCell::Empty;
}

void Comparison::toggleOff(int markCol, int row) {
    checkCell(markCol, row);
    markCell(markCol, static_cast<std::size_t>(row)) = MarkCell::Cleared;
}

void Comparison::clearMarks() {
    // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
    std::vector<MarkCell>().swap(sourceMarks_);
    std::vector<MarkCell>().swap(targetMarks_);
}

bool holdsFile(const Comparison& grid, int col, int row) {
    return grid.entry(col, row).has_value();
}

bool isMarked(const Comparison& grid, int row) {
    return grid.marked(sourceMarkColumn, row);
}

bool toggleMark(Comparison& grid, int row) {
    if (!holdsFile(grid, sourceColumn, row)) {
        return false;
    }
    // A Cleared cell counts as unmarked, so toggling it sets the mark again.
    if (isMarked(grid, row)) {
        grid.toggleOff(sourceMarkColumn, row);
    } else {
        grid.setMark(sourceMarkColumn, row, true);
    }
    return true;
}

void markAll(Comparison& grid) {
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (holdsFile(grid, sourceColumn, row)) {
            grid.setMark(sourceMarkColumn, row, true);
        }
    }
}

void unmarkAll(Comparison& grid) {
    grid.clearMarks();
}

// Equal stamps make neither side newer, and a row with a single file has no newer side.
bool isNewerSide(const Comparison& grid, int col, int row) {
    if (col != sourceColumn && col != targetColumn) {
        return false;
    }
    const std::optional<EntryView> file = grid.entry(col, row);
    const std::optional<EntryView> other = grid.entry((col + 2) % comparisonColumnCount, row);
    if (!file || !other) {
        return false;
    }
    // The packed stamp orders chronologically as an unsigned number; held signed, every
    // stamp from 2044 on would count as older than any stamp before it.
    return static_cast<std::uint32_t>(file->stamp) > static_cast<std::uint32_t>(other->stamp);
}

bool contentDiffers(const Comparison& grid, int row) {
    const std::optional<EntryView> file = grid.entry(sourceColumn, row);
    const std::optional<EntryView> other = grid.entry(targetColumn, row);
    // One side's finding is enough, as Comparison::setContent writes the same one to both lists.
    return file && other &&
           (file->content == ContentCheck::Different || other->content == ContentCheck::Different);
}

} // namespace qb::dircompare
