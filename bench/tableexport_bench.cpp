// SPDX-License-Identifier: GPL-3.0-or-later
// How much the table export costs beyond reading the table: each export, written on a memory
// file system (/dev/shm) so that the disk is not measured, against the reader's pass that
// decodes every typed value, and against the pass that makes every display text.
#include "bench/benchsupport.h"
#include "platform/db/table.h"
#include "platform/db/tools/mixedtable.h"
#include "tableexport/Ascifile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

qb::bench::Workspace& workspace() {
    static qb::bench::Workspace instance("quillbox-export-bench");
    return instance;
}

using qb::bench::residentKilobytes;

// The output on tmpfs when the system has one, else beside the tables.
std::string outputFile() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm/quillbox-export-bench-" + std::to_string(::getpid()) + ".txt";
    }
    return workspace().dir() + "/export.txt";
}

// The reference: paradox_bench's typed-value pass over the same table.
void typedValuePass(benchmark::State& state) {
    const std::string& path = workspace().mixedTable(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qb::bench::typedValueSum(path));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reference: every value's display text, into one reused buffer, nothing written.
void plainPass(benchmark::State& state) {
    const std::string& path = workspace().mixedTable(static_cast<std::uint32_t>(state.range(0)));
    const qb::FormatSettings settings = qb::FormatSettings::french();
    for (auto _ : state) {
        qb::TTable table;
        table.setTableName(path);
        table.setFormatSettings(&settings);
        table.open();
        std::string text;
        for (table.first(); !table.eof(); table.next()) {
            for (int i = 0; i < table.fieldCount(); ++i) {
                text.clear();
                table.field(i).appendDisplayText(text);
                benchmark::DoNotOptimize(text.data());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void exportOnce(const std::string& path, const std::string& output,
                qb::tableexport::TFileType type) {
    const qb::FormatSettings settings = qb::FormatSettings::french();
    qb::TTable table;
    table.setTableName(path);
    table.setFormatSettings(&settings);
    qb::TDataSource source(&table);
    qb::tableexport::TAsciiFile writer;
    writer.setDataSource(&source);
    writer.setFileName(output);
    writer.setFileType(type);
    writer.setSeparator(";");
    writer.Export();
}

void exportAs(benchmark::State& state, qb::tableexport::TFileType type) {
    const std::string& path = workspace().mixedTable(static_cast<std::uint32_t>(state.range(0)));
    const std::string output = outputFile();
    long growth = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        const long before = residentKilobytes();
        exportOnce(path, output, type);
        growth = residentKilobytes() - before;
        bytes = std::filesystem::file_size(output);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["rss_growth_kB"] = static_cast<double>(growth);
    std::filesystem::remove(output);
}

void exportSeparated(benchmark::State& state) {
    exportAs(state, qb::tableexport::TFileType::CSV);
}

void exportFixed(benchmark::State& state) {
    exportAs(state, qb::tableexport::TFileType::Fixed);
}

// Each iteration times the typed-value pass, then the export, one right after the other, so
// that both meet the same state of a shared machine; the median of the pairs' ratios is the
// export's cost in typed-value passes.
void pairedRatio(benchmark::State& state, qb::tableexport::TFileType type) {
    const std::string& path = workspace().mixedTable(static_cast<std::uint32_t>(state.range(0)));
    const std::string output = outputFile();
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    double typedSeconds = 0;
    double exportSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(qb::bench::typedValueSum(path));
        const Clock::time_point middle = Clock::now();
        exportOnce(path, output, type);
        const Clock::time_point end = Clock::now();
        typedSeconds += std::chrono::duration<double>(middle - start).count();
        exportSeconds += std::chrono::duration<double>(end - middle).count();
        ratios.push_back(std::chrono::duration<double>(end - middle).count() /
                         std::chrono::duration<double>(middle - start).count());
    }
    const double runs = static_cast<double>(ratios.size());
    state.counters["typed_ms"] = runs > 0 ? typedSeconds * 1000 / runs : 0;
    state.counters["export_ms"] = runs > 0 ? exportSeconds * 1000 / runs : 0;
    std::sort(ratios.begin(), ratios.end());
    state.counters["export_per_typed_pass"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    std::filesystem::remove(output);
}

void separatedAgainstTypedPass(benchmark::State& state) {
    pairedRatio(state, qb::tableexport::TFileType::CSV);
}

void fixedAgainstTypedPass(benchmark::State& state) {
    pairedRatio(state, qb::tableexport::TFileType::Fixed);
}

// The fastest of the repetitions tells the cost best on a machine shared with other work:
// run with --benchmark_repetitions=N and compare the "_min" lines.
double fastest(const std::vector<double>& times) {
    return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

} // namespace

BENCHMARK(typedValuePass)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(plainPass)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(exportSeparated)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(exportFixed)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

BENCHMARK(separatedAgainstTypedPass)->Arg(1000000)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(fixedAgainstTypedPass)->Arg(1000000)->Iterations(9)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
