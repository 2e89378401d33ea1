// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/cli/records.h"

#include "dircompare/matching.h"
#include "platform/core/dosstamp.h"

#include <optional>

namespace qb::dircompare {

namespace {

void appendSide(std::string& record, const std::optional<EntryView>& file) {
    record.push_back('\t');
    if (file) {
        record.append(std::to_string(file->size));
    }
    record.push_back('\t');
    if (file) {
        record.append(std::to_string(static_cast<long long>(timeFromDosStamp(file->stamp))));
    }
}

char statusOf(const std::optional<EntryView>& source, const std::optional<EntryView>& target) {
    if (!target) {
        return '<';
    }
    if (!source) {
        return '>';
    }
    return pairAlike(*source, *target) ? '=' : 'M';
}

} // namespace

void forEachRecord(const Comparison& grid, const std::function<void(const std::string&)>& record) {
    std::string text;
    for (int row = 0; row < grid.rowCount(); ++row) {
        const std::optional<EntryView> source = grid.entry(sourceColumn, row);
        const std::optional<EntryView> target = grid.entry(targetColumn, row);
        if (!source && !target) {
            continue; // the one empty row of a comparison without files
        }
        text.clear();
        text.push_back(statusOf(source, target));
        text.push_back('\t');
        text.append(source ? source->name : target->name);
        appendSide(text, source);
        appendSide(text, target);
        record(text);
    }
}

} // namespace qb::dircompare
