// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/cli/records.h"

#include "dircompare/matching.h"
#include "platform/core/dosstamp.h"

#include <optional>
#include <unordered_map>

namespace qb::dircompare {

namespace {

// The seconds of each stamp met, worked out once: the local time's rules are looked up for
// each conversion, and the files of a tree share few stamps.
class StampTimes {
public:
    long long operator()(std::int32_t stamp) {
        const auto [at, added] = times_.try_emplace(stamp, 0);
        if (added) {
            at->second = static_cast<long long>(timeFromDosStamp(stamp));
        }
        return at->second;
    }

private:
    std::unordered_map<std::int32_t, long long> times_;
};

void appendSide(std::string& record, const std::optional<EntryView>& file, StampTimes& times) {
    record.push_back('\t');
    if (file) {
        record.append(std::to_string(file->size));
    }
    record.push_back('\t');
    if (file) {
        record.append(std::to_string(times(file->stamp)));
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
    StampTimes times;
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
        appendSide(text, source, times);
        appendSide(text, target, times);
        record(text);
    }
}

} // namespace qb::dircompare
