// SPDX-License-Identifier: GPL-3.0-or-later
// A 16-bit program: an MZ header that points at 0x40, the signature "NE", then the fuzzer's
// bytes as the rest of the NE header, its resource table and the resources.
#include "fuzz/resources_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string start(0x40, '\0');
    start[0] = 'M';
    start[1] = 'Z';
    start[0x3C] = 0x40;
    qb::fuzzing::exerciseResourcesAfter(start + "NE", data, size);
    return 0;
}
