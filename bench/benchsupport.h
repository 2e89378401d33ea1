// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/table.h"
#include "platform/db/tools/mixedtable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

// What the table benchmarks share: a temporary folder for the run, removed at exit, with
// one mixed table per size written into it once, and the process's resident memory.
namespace qb::bench {

class Workspace {
public:
    explicit Workspace(std::string prefix) : prefix_(std::move(prefix)) {}
    ~Workspace() {
        std::error_code ignored;
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& dir() {
        if (dir_.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                std::abort();
            }
            dir_ = pattern;
        }
        return dir_;
    }

    const std::string& mixedTable(std::uint32_t records) {
        auto it = tables_.find(records);
        if (it == tables_.end()) {
            const std::string file = dir() + "/MIXED" + std::to_string(records) + ".DB";
            qb::writeMixedTable(file, records);
            it = tables_.emplace(records, file).first;
        }
        return it->second;
    }

private:
    std::string prefix_;
    std::string dir_;
    std::map<std::uint32_t, std::string> tables_;
};

inline long residentKilobytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The reference of the table benchmarks: one pass over the table that decodes every value
// to its number, flag or NULL test, with no text made.
inline double typedValueSum(const std::string& path) {
    qb::TTable table;
    table.setTableName(path);
    table.open();
    double sum = 0;
    for (table.first(); !table.eof(); table.next()) {
        for (int i = 0; i < table.fieldCount(); ++i) {
            const qb::TField& field = table.field(i);
            sum += field.isNull() ? 0 : field.asFloat();
        }
    }
    return sum;
}

} // namespace qb::bench
