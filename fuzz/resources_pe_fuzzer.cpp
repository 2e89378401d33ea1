// SPDX-License-Identifier: GPL-3.0-or-later
// A 32- or 64-bit program: an MZ header that points at 0x40, the signature "PE\0\0", then the
// fuzzer's bytes as the headers, the section table and the resource tree.
#include "fuzz/resources_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string start(0x40, '\0');
    start[0] = 'M';
    start[1] = 'Z';
    start[0x3C] = 0x40;
    qb::fuzzing::exerciseResourcesAfter(start + std::string("PE\0\0", 4), data, size);
    return 0;
}
