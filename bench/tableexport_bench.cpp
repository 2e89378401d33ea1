// How much the table export costs beyond reading the table: each export against a plain
// pass of the reader that makes the display text of every value and writes nothing.
#include "platform/db/table.h"
#include "platform/db/tools/mixedtable.h"
#include "tableexport/Ascifile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// One table per size, written once per run into a temporary directory removed at exit.
class Workspace {
public:
    ~Workspace() {
        std::error_code ignored;
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    const std::string& dir() {
        if (dir_.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "quillbox-export-bench-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                std::abort();
            }
            dir_ = pattern;
        }
        return dir_;
    }

    const std::string& table(std::uint32_t records) {
        auto it = tables_.find(records);
        if (it == tables_.end()) {
            const std::string file = dir() + "/MIXED" + std::to_string(records) + ".DB";
            qb::writeMixedTable(file, records);
            it = tables_.emplace(records, file).first;
        }
        return it->second;
    }

private:
    std::string dir_;
    std::map<std::uint32_t, std::string> tables_;
};

Workspace& workspace() {
    static Workspace instance;
    return instance;
}

long residentKilobytes() {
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

// The reference: every value's display text, into one reused buffer, nothing written.
void plainPass(benchmark::State& state) {
    const std::string& path = workspace().table(static_cast<std::uint32_t>(state.range(0)));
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

void exportAs(benchmark::State& state, qb::tableexport::TFileType type) {
    const std::string& path = workspace().table(static_cast<std::uint32_t>(state.range(0)));
    const std::string output = workspace().dir() + "/export.txt";
    const qb::FormatSettings settings = qb::FormatSettings::french();
    long growth = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        const long before = residentKilobytes();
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
        growth = residentKilobytes() - before;
        bytes = std::filesystem::file_size(output);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["rss_growth_kB"] = static_cast<double>(growth);
}

void exportSeparated(benchmark::State& state) {
    exportAs(state, qb::tableexport::TFileType::CSV);
}

void exportFixed(benchmark::State& state) {
    exportAs(state, qb::tableexport::TFileType::Fixed);
}

// The fastest of the repetitions tells the cost best on a machine shared with other work:
// run with --benchmark_repetitions=N and compare the "_min" lines.
double fastest(const std::vector<double>& times) {
    return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

} // namespace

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

BENCHMARK_MAIN();
