// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/nameescape.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// The name an escaped name stands for: "\\" is a backslash, "\ooo" the byte of that octal
// value, anything else itself.
std::string unescape(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name.push_back(text[i]);
        } else if (text[i + 1] == '\\') {
            name.push_back('\\');
            ++i;
        } else {
            // Three octal digits make up one byte: "\351" gives 3 * 64 + 5 * 8 + 1 = 233, which is
            // 0xE9.
            name.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                             (text[i + 3] - '0')));
            // With the loop's own step this passes the backslash and its three digits, four
            // characters in all.
            i += 3;
        }
    }
    return name;
}

TEST(NameEscape, WritesWhatBreaksALineOrItsDecodingInOctal) {
    // Valid UTF-8 stays as it is, apart from control characters: U+0085 is escaped byte by byte,
    // while U+00A0, just past that range, is kept. In a malformed sequence each byte is escaped by
    // itself. The NUL case gives its length, since a plain literal would end at the NUL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Main.pas", "Main.pas"},
        {"with space", "with space"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"back\\slash", "back\\\\slash"},
        {"line\nbreak", "line\\012break"},
        {"tab\t\r", "tab\\011\\015"},
        {std::string("nul\0", 4), "nul\\000"},
        {"del\x7F", "del\\177"},
        {"c1 \xC2\x85 nbsp \xC2\xA0", "c1 \\302\\205 nbsp \xC2\xA0"},
        {"latin1 caf\xE9", "latin1 caf\\351"},
        {"overlong \xC0\xAF", "overlong \\300\\257"},
        {"surrogate \xED\xA0\x80", "surrogate \\355\\240\\200"},
        {"cut \xE2\x82", "cut \\342\\202"},
        {"beyond \xF4\x90\x80\x80", "beyond \\364\\220\\200\\200"},
        {"stray \x80", "stray \\200"},
    };
    for (const auto& [name, escaped] : cases) {
        EXPECT_EQ(escapeName(name), escaped) << ::testing::PrintToString(name);
        // Decoding must give the name back, so an escape that lost or merged bytes would show
        // here.
        EXPECT_EQ(unescape(escapeName(name)), name) << ::testing::PrintToString(name);
    }
}

} // namespace
} // namespace qb
