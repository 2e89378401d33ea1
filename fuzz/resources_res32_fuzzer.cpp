// SPDX-License-Identifier: GPL-3.0-or-later
// A 32-bit resource file: the empty entry that marks one, then the fuzzer's bytes as the
// entries that follow it.
#include "fuzz/resources_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string start("\0\0\0\0\x20\0\0\0\xFF\xFF\0\0\xFF\xFF\0\0", 16);
    start.append(16, '\0');
    qb::fuzzing::exerciseResourcesAfter(start, data, size);
    return 0;
}
