// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The expression a user typed, as the files of a tree of the era hold it. The window hands
// over UTF-8; the older files are in the Windows page (1252), so a text beyond ASCII is
// looked for in both. With case ignored the letters fold in pairs: A-Z with a-z, and beyond
// ASCII the Latin-1 capitals À to Þ with à to þ (× and ÷ are no letters) and the Windows
// page's Š, Œ, Ž and Ÿ with š, œ, ž and ÿ. Both forms of a pair take as many bytes in either
// encoding, so a form has one length whatever the case of the text that holds it.
namespace qb {

// The other letter of a pair under that folding, or `c` itself.
char32_t otherCase(char32_t c);

struct TypedForm {
    std::string bytes;
    // With case ignored: the runs of `bytes` to compare, a letter of a pair being a run of
    // its own with the bytes of its other case. Empty when case matters.
    struct Run {
        std::size_t offset = 0;
        std::size_t length = 0;
        std::string other; // empty: the run matches only its own bytes
    };
    std::vector<Run> runs;
};

// The UTF-8 form (the text as it is), then the Windows-1252 form when `withAnsi` and every
// character has a byte there. An expression that is all ASCII, or no valid UTF-8, has one
// form only: its bytes, the letters a to z folding alone.
std::vector<TypedForm> typedForms(std::string_view expression, bool caseSensitive, bool withAnsi);

} // namespace qb
