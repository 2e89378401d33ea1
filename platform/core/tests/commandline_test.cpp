// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/commandline.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qb {
namespace {

enum { optAll, optMode, optOutput, optRecursive, optHelp };

constexpr OptionSpec kOptions[] = {
    {optAll, "all", 'a'},       {optMode, "mode", '\0', true},
    {optOutput, "", 'o', true}, {optRecursive, "recursive", 'r'},
    {optHelp, "help", 'h'},
};

// The command line read back as one text: each option as "id:spelling=value", then the
// operands between brackets.
std::string read(const std::vector<std::string>& words) {
    const CommandLine line = parseCommandLine(words, kOptions);
    std::string text;
    for (const GivenOption& option : line.options) {
        text += std::to_string(option.id) + ":" + option.spelling + "=" + option.value + " ";
    }
    for (const std::string& operand : line.operands) {
        text += "[" + operand + "]";
    }
    return text;
}

TEST(CommandLine, ReadsOptionsAsTheShellUserWritesThem) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"x", "-a", "y"}, "0:-a= [x][y]"},
        {{"--all", "--recursive"}, "0:--all= 3:--recursive= "},
        {{"-ar"}, "0:-a= 3:-r= "},
        {{"--mode", "tous", "x"}, "1:--mode=tous [x]"},
        {{"--mode=tous"}, "1:--mode=tous "},
        {{"--mode="}, "1:--mode= "},
        {{"--mode", "--all"}, "1:--mode=--all "},
        {{"-o", "out"}, "2:-o=out "},
        {{"-oout"}, "2:-o=out "},
        {{"-o-"}, "2:-o=- "},
        {{"-o", "-"}, "2:-o=- "},
        {{"-rao", "file", "x"}, "3:-r= 0:-a= 2:-o=file [x]"},
        {{"-raofile"}, "3:-r= 0:-a= 2:-o=file "},
        {{"-", "x"}, "[-][x]"},
        {{""}, "[]"},
        {{"--", "-a", "--", "--mode"}, "[-a][--][--mode]"},
        {{"x", "--", "-"}, "[x][-]"},
    };
    for (const auto& [words, expected] : cases) {
        EXPECT_EQ(read(words), expected) << ::testing::PrintToString(words);
    }
}

TEST(CommandLine, RefusesWhatItCannotReadWithAMessageNamingIt) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "option inconnue : --bogus"},
        {{"--bogus=1"}, "option inconnue : --bogus"},
        {{"--al"}, "option inconnue : --al"},
        {{"-x"}, "option inconnue : -x"},
        {{"-ax"}, "option inconnue : -x"},
        {{"---all"}, "option inconnue : ---all"},
        {{"--all=yes"}, "l'option --all ne prend pas de valeur"},
        {{"x", "--mode"}, "l'option --mode attend une valeur"},
        {{"-o"}, "l'option -o attend une valeur"},
        {{"-ao"}, "l'option -o attend une valeur"},
    };
    for (const auto& [words, message] : cases) {
        try {
            parseCommandLine(words, kOptions);
            ADD_FAILURE() << "read " << ::testing::PrintToString(words);
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), message) << ::testing::PrintToString(words);
        }
    }
}

TEST(CommandLine, AUsageErrorIsOneLineAndAPointerToTheHelp) {
    std::ostringstream errors;
    reportUsageError(errors, "quillbox-x", UsageError("option inconnue : -q"));
    EXPECT_EQ(errors.str(), "quillbox-x: option inconnue : -q\nEssayez « quillbox-x --help ».\n");
}

} // namespace
} // namespace qb
