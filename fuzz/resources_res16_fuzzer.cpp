// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzzer's bytes as a whole file: a 16-bit resource file or binary form file for the
// most part, and through the first bytes every other kind the reader tells apart.
#include "fuzz/resources_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::fuzzing::exerciseResourcesAfter({}, data, size);
    return 0;
}
