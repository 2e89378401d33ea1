// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the benchmarks' mixed table for the benchmarks that run whole programs:
//   bench_mixed_table PATH RECORDS
#include "platform/db/tools/mixedtable.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bench_mixed_table PATH RECORDS\n", stderr);
        return 2;
    }
    qb::writeMixedTable(argv[1], static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    return 0;
}
