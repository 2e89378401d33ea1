// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/binarytotext.h"
#include "formconv/memorystreams.h"
#include "formconv/texttobinary.h"
#include "platform/core/errors.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// What both fuzzers check beyond "no crash": the two directions agree. A text our reader took
// becomes a form file our writer must turn back into text, and that text, read once more,
// must give itself again. (Reading it may still fail: the writer puts a set on one line,
// which can outgrow the reader's line buffer.)
namespace qb::formconv::fuzzing {

template <typename Conversion>
std::optional<std::string> convert(std::string_view input, Conversion conversion) {
    MemoryInputStream in(input);
    MemoryOutputStream out;
    try {
        conversion(in, out);
    } catch (const qb::Error&) {
        return std::nullopt;
    }
    return out.bytes();
}

inline void checkFixpoint(std::string_view text) {
    const std::optional<std::string> form = convert(text, FormTextToResource);
    if (!form) {
        return;
    }
    const std::optional<std::string> written = convert(*form, FormResourceToText);
    if (!written) {
        std::abort(); // a form file of our own that we cannot read
    }
    const std::optional<std::string> again = convert(*written, FormTextToBinary);
    if (!again) {
        return;
    }
    const std::optional<std::string> rewritten = convert(*again, FormBinaryToText);
    if (!rewritten || *rewritten != *written) {
        std::abort(); // our own text does not read back to itself
    }
}

} // namespace qb::formconv::fuzzing
