// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the comparison core holds per row: two sides of 300,000 files each in 3,000
// folders, paired by path ("folder0123/unit000123.pas"), one file in ten changed, as a
// whole-tree comparison of a source tree and its copy holds them once loaded and matched.
// Measured as the process's anonymous resident memory (the heap, and the pages a side's
// arrays are held in) after less before, with the allocator's free memory given back first,
// in a fresh process per run; the reference, measured in the same run, is the same paths held as
// plain strings, one list per side, as a plain holder of the two listings keeps them.
//
//   dircompare_memory [ROWS]     (default 300000)

#include "dircompare/comparisongrid.h"
#include "dircompare/matching.h"
#include "platform/core/dosstamp.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The anonymous memory the process holds: what the allocator gives out, and the pages the
// sides' arrays are held in, which the allocator does not see.
std::size_t heapInUse() {
    malloc_trim(0);
    std::size_t kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "RssAnon: %zu kB", &kilobytes) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kilobytes * 1024;
}

std::string pathOf(std::size_t i) {
    char name[64];
    std::snprintf(name, sizeof name, "folder%04zu/unit%06zu.pas", i / 100, i);
    return name;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300000;
    const std::int32_t stamp = qb::packDosStamp({2024, 5, 6, 7, 8, 10});

    const std::size_t beforeReference = heapInUse();
    std::vector<std::string> sourceNames;
    std::vector<std::string> targetNames;
    sourceNames.reserve(rows);
    targetNames.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        sourceNames.push_back(pathOf(i));
        targetNames.push_back(pathOf(i));
    }
    const std::size_t reference = heapInUse() - beforeReference;

    const std::size_t beforeCore = heapInUse();
    qb::dircompare::Comparison comparison;
    {
        std::vector<qb::dircompare::Entry> source;
        std::vector<qb::dircompare::Entry> target;
        source.reserve(rows);
        target.reserve(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            source.push_back(qb::dircompare::makeEntry(pathOf(i), 1000 + i, stamp));
            target.push_back(
                qb::dircompare::makeEntry(pathOf(i), 1000 + i, i % 10 == 0 ? stamp + 1 : stamp));
        }
        comparison.source.list.addAll(std::move(source));
        comparison.target.list.addAll(std::move(target));
    }
    comparison.match();
    const std::size_t core = heapInUse() - beforeCore;

    const auto shown = static_cast<std::size_t>(comparison.rowCount());
    std::printf("rows %zu\n", shown);
    std::printf("core: %.3f KB per row (%zu bytes)\n", static_cast<double>(core) / shown / 1000,
                core);
    std::printf("reference (the paths as strings): %.3f KB per row\n",
                static_cast<double>(reference) / shown / 1000);
    std::printf("ratio core / reference: %.2f\n",
                static_cast<double>(core) / static_cast<double>(reference));
    return 0;
}
