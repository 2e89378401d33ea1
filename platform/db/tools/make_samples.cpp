// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sample tables into the directory given, normally platform/db/samples.
#include "platform/db/tools/sampletables.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    try {
        qb::writeSampleTables(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
