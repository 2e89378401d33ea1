// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv_fixpoint.h"

#include <cstddef>
#include <cstdint>

// Any bytes as a form file and as a bare object stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qb::formconv;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto conversion : {FormResourceToText, FormBinaryToText}) {
        if (const auto text = fuzzing::convert(bytes, conversion)) {
            fuzzing::checkFixpoint(*text);
        }
    }
    return 0;
}
