// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/commandline.h"

#include "platform/core/uniquefd.h"
#include "quillbox_version.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace qb {
namespace {

// Pins down how a command's words become options and operands, and how a command answers help,
// version and usage errors before its own work. The parsing tests share one option table and run
// through tables of cases; read() flattens a parsed line into text so that one comparison covers
// ids, spellings, values and order. The second half runs startCommand through start(), which
// captures the exit code and both outputs, then against real descriptors to see a failed and a
// whole write.
enum { optAll, optMode, optOutput, optRecursive, optHelp };

// The table mixes the shapes an option can have: both spellings, a long one alone ('\0' for the
// letter) or a letter alone (an empty name). A last `true` means that the option takes a value.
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
    // The spelling keeps the form the user typed, so "-ar" reads back as "0:-a= 3:-r= "; the space
    // after each option is part of the expected text.
    for (const GivenOption& option : line.options) {
        text += std::to_string(option.id) + ":" + option.spelling + "=" + option.value + " ";
    }
    for (const std::string& operand : line.operands) {
        text += "[" + operand + "]";
    }
    return text;
}

// An option that takes a value takes the next word whatever it looks like, so "--mode --all" gives
// mode the value "--all". In a cluster the first such letter ends it: "-raofile" is -r, -a, then
// -o with "file". After "--" the words are operands, a second "--" included, and a lone "-" is an
// operand unless an option takes it as its value.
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

// The message names the option at fault, not the word it came in: "-ax" blames -x and "--bogus=1"
// drops the value. "--al" is refused, so a shortened long name is no match for "--all".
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

// What the shared start of a command did: the exit code it ended with (-1 for none, the
// command going on), what it wrote to its output and its errors.
struct Start {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

// The sink appends the text and answers true, as a write that worked, so the 7 kept for a failed
// one must not come back.
Start start(const std::function<HelpOrVersion()>& parse) {
    constexpr CommandStart command{"quillbox-x", "Usage : quillbox-x\n", 7};
    Start result;
    std::ostringstream errors;
    result.exitCode =
        startCommand(
            command, [&](std::string_view text) { return result.out += text, true; }, errors, parse)
            .value_or(-1);
    result.errors = errors.str();
    return result;
}

TEST(CommandStart, AnswersHelpVersionAndUsageErrorsOrLetsTheWorkGoOn) {
    const std::string version = std::string("quillbox-x (Quillbox) ") + kQuillboxVersion + "\n";
    const std::string usage = "quillbox-x: il faut un fichier\nEssayez « quillbox-x --help ».\n";
    struct Case {
        const char* what;
        std::function<HelpOrVersion()> parse;
        Start expected;
    };
    const std::vector<Case> cases = {
        {"the work", [] { return HelpOrVersion{}; }, {-1, "", ""}},
        {"help",
         [] {
             return HelpOrVersion{true, false};
         },
         {0, "Usage : quillbox-x\n", ""}},
        {"version",
         [] {
             return HelpOrVersion{false, true};
         },
         {0, version, ""}},
        {"help before version",
         [] {
             return HelpOrVersion{true, true};
         },
         {0, "Usage : quillbox-x\n", ""}},
        {"usage error",
         []() -> HelpOrVersion { throw UsageError("il faut un fichier"); },
         {usageExitCode, "", usage}},
    };
    for (const Case& c : cases) {
        const Start result = start(c.parse);
        EXPECT_EQ(result.exitCode, c.expected.exitCode) << c.what;
        EXPECT_EQ(result.out, c.expected.out) << c.what;
        EXPECT_EQ(result.errors, c.expected.errors) << c.what;
    }
    // Any other error is the command's own: it is not taken for a usage error.
    EXPECT_THROW(start([]() -> HelpOrVersion { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST(CommandStart, AnAnswerThatCannotBeWrittenEndsWithTheCommandsCode) {
    // /dev/full opens for writing but fails a write with ENOSPC.
    const UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    constexpr CommandStart command{"quillbox-x", "Usage : quillbox-x\n", 7};
    std::ostringstream errors;
    for (const HelpOrVersion asked : {HelpOrVersion{true, false}, HelpOrVersion{false, true}}) {
        EXPECT_EQ(startCommand(command, full.get(), errors, [&] { return asked; }), 7);
    }
    // The failure shows in the exit code alone; nothing is added to the errors.
    EXPECT_EQ(errors.str(), "");

    // Through a descriptor that takes it, the text arrives whole.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const UniqueFd reading(ends[0]);
    UniqueFd writing(ends[1]);
    EXPECT_EQ(startCommand(command, writing.get(), errors, [] { return HelpOrVersion{true}; }), 0);
    // With the writing end closed, a read of an empty pipe would return 0 instead of blocking the
    // test.
    writing.close();
    char got[64] = {};
    // 18 characters and the newline; the zeroed buffer ends the string.
    EXPECT_EQ(::read(reading.get(), got, sizeof got), 19);
    EXPECT_EQ(std::string(got), "Usage : quillbox-x\n");
}

} // namespace
} // namespace qb
