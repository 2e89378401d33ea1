// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv_fixpoint.h"

#include <cstddef>
#include <cstdint>

// Any bytes as a form text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qb::formconv::fuzzing::checkFixpoint(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
