// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the database layer reads a large table, against reading the same file's bytes.
#include "bench/benchsupport.h"
#include "platform/core/filebytes.h"
#include "platform/core/readablefile.h"
#include "platform/db/table.h"
#include "platform/db/tools/mixedtable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// Times three passes over a mixed table at 100,000 and 1,000,000 records: raw block reads, a
// decode of the typed values, and a walk that makes each field's display text. Each pass asks the
// one shared workspace for the table's path before its timed loop, so that preparing the table is
// not measured. All three count records as items, so their items per second can be compared
// directly.
qb::bench::Workspace& tables() {
    static qb::bench::Workspace instance("quillbox-bench");
    return instance;
}

using qb::bench::residentKilobytes;

void fileRead(benchmark::State& state) {
    const std::string& path = tables().mixedTable(static_cast<std::uint32_t>(state.range(0)));
    std::vector<char> buffer(64 * 1024);
    std::size_t total = 0;
    for (auto _ : state) {
        const qb::ReadableFile in = qb::openForReading(path);
        total = 0;
        for (ssize_t got; (got = qb::readAll(in.fd.get(), buffer.data(), buffer.size())) > 0;) {
            benchmark::DoNotOptimize(buffer.data());
            total += static_cast<std::size_t>(got);
        }
    }
    // The total restarts at zero in each iteration and so holds one pass's bytes here; summed over
    // 3 iterations instead, this product would count the file 9 times.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every field's display text, into one reused buffer: what an export reads.
void displayTextPass(benchmark::State& state) {
    const std::string& path = tables().mixedTable(static_cast<std::uint32_t>(state.range(0)));
    const qb::FormatSettings settings = qb::FormatSettings::french();
    long growth = 0;
    for (auto _ : state) {
        const long before = residentKilobytes();
        qb::TTable table;
        table.setTableName(path);
        table.setFormatSettings(&settings);
        table.open();
        std::string text;
        for (table.first(); !table.eof(); table.next()) {
            for (int i = 0; i < table.fieldCount(); ++i) {
                // The text is appended, so the last field's must go first; clearing keeps the
                // capacity, which spares an allocation per field.
                text.clear();
                table.field(i).appendDisplayText(text);
                benchmark::DoNotOptimize(text.data());
            }
        }
        // Read while the table and the text are still alive, so what they hold counts; each
        // iteration overwrites it, and the counter shows the last one's growth.
        growth = residentKilobytes() - before;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["rss_growth_kB"] = static_cast<double>(growth);
}

// Every value decoded to its number, flag or NULL test, with no text made.
void typedValuePass(benchmark::State& state) {
    const std::string& path = tables().mixedTable(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qb::bench::typedValueSum(path));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(fileRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(typedValuePass)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(displayTextPass)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
