// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/commandline.h"
#include "textsearch/hitentry.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// Pins down how a command line is split into words, how a word is quoted so that splitting returns
// it whole, and how a hit's text is built and taken apart. Most checks run over tables of inputs,
// with the input as the failure message. Shell operators, variables and wildcards must come
// through as plain text.
TEST(CommandLine, SplitsLikeAShellWithoutRunningOne) {
    struct Case {
        const char* text;
        Words words;
    };
    const Case cases[] = {
        {"xdg-open", {"xdg-open"}},
        {"  gedit   --new-window\t-s ", {"gedit", "--new-window", "-s"}},
        {"", {}},
        {"   ", {}},
        {"'/opt/My Viewer/view' -x", {"/opt/My Viewer/view", "-x"}},
        {"\"/opt/My Viewer/view\"", {"/opt/My Viewer/view"}},
        {"/opt/My\\ Viewer/view", {"/opt/My Viewer/view"}},
        {"a'b c'd", {"ab cd"}},
        {"''", {""}},
        {"x \"\" y", {"x", "", "y"}},
        {"\"say \\\"hi\\\" \\\\ \\$HOME \\n\"", {"say \"hi\" \\ $HOME \\n"}},
        {"'it''s'", {"its"}},
        {"'don'\\''t'", {"don't"}},
        {"view; rm -rf / | cat & $HOME ~ *",
         {"view;", "rm", "-rf", "/", "|", "cat", "&", "$HOME", "~", "*"}},
        {"'unclosed quote", {"unclosed quote"}},
        {"\"unclosed", {"unclosed"}},
        {"end\\", {"end\\"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qb::splitCommandLine(c.text), c.words) << c.text;
    }
}

TEST(CommandLine, QuotedWordComesBackWhole) {
    for (const std::string word :
         {"plain", "/opt/My Viewer/view", "it's", "a\"b", "back\\slash", "", "tab\there", ";"}) {
        // The second word shows that the quoting ends with the word: an empty word must still give
        // two words, "" and "next".
        const std::string line = qb::quoteCommandWord(word) + " next";
        EXPECT_EQ(qb::splitCommandLine(line), (Words{word, "next"})) << line;
    }
    // A plain word must also stay unquoted, which the round trip above cannot show.
    EXPECT_EQ(qb::quoteCommandWord("/usr/bin/gedit"), "/usr/bin/gedit");
}

TEST(HitEntry, TextAndPathBack) {
    EXPECT_EQ(qb::hitEntry(12, "/src/unit1.pas"), "Ligne 12 - /src/unit1.pas");
    struct Case {
        const char* entry;
        const char* path;
    };
    // The path starts two bytes after the first dash: at 10 for "Ligne 3 - ", so later dashes stay
    // in it. In "ends with -" the dash is at 10 and the start, 12, is cut back to the length, 11.
    const Case cases[] = {
        {"Ligne 12 - /src/unit1.pas", "/src/unit1.pas"},
        {"Ligne 3 - /src/a-b - c.pas", "/src/a-b - c.pas"},
        {"Ligne 3 - ./x", "./x"},
        {"no dash", ""},
        {"ends with -", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qb::pathOfEntry(c.entry), c.path) << c.entry;
    }
    EXPECT_EQ(qb::foundStatus(2), "Trouvés : 2");
}

} // namespace
