// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startarguments.h"

#include "platform/core/uniquefd.h"
#include "quillbox_version.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs shellstart::answerCommandLine on made-up command lines and checks the exit code, the output
// and the error text, gathered in an Answer. The answer() helper builds argv, passes the write end
// of a pipe as the output and reads it back afterwards. An empty exit code means that the start
// goes on; 0 follows help or version, and 2 a usage error.
struct Answer {
    std::optional<int> exitCode;
    std::string out;
    std::string errors;
};

Answer answer(std::vector<std::string> words) {
    words.insert(words.begin(), "quillbox");
    std::vector<char*> argv;
    // The pointers are taken after the insertion above, which may move the strings; the vector
    // must not change from here on.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The closing null is not counted in argc: for "-h" argc is 2 and argv has three entries.
    argv.push_back(nullptr);
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    qb::UniqueFd readEnd(ends[0]);
    std::ostringstream errors;
    Answer result;
    {
        // Closed at the end of this block, before the reading: while a write end stays open,
        // read() would wait instead of reporting the end. Nothing reads during the call, so the
        // output has to fit in the pipe's buffer.
        qb::UniqueFd writeEnd(ends[1]);
        result.exitCode = shellstart::answerCommandLine(static_cast<int>(words.size()), argv.data(),
                                                        writeEnd.get(), errors);
    }
    char buffer[4096];
    for (ssize_t got; (got = ::read(readEnd.get(), buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    result.errors = errors.str();
    return result;
}

TEST(StartArguments, HelpAndVersionAnswerAndQtOptionsAreLeftForQt) {
    const Answer help = answer({"-platform", "offscreen", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can match only there, so this is a test of the
    // beginning.
    EXPECT_EQ(help.out.rfind("Usage : quillbox [OPTION-QT...]\n", 0), 0u) << help.out;
    EXPECT_EQ(answer({"-h"}).exitCode, 0);
    const Answer version = answer({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quillbox (Quillbox) ") + kQuillboxVersion + "\n");
    for (const std::vector<std::string>& words : {std::vector<std::string>{},
                                                  {"-platform", "offscreen"},
                                                  {"--platform", "xcb"},
                                                  {"-display", ":1", "-reverse"},
                                                  {"-style=fusion"},
                                                  {"-style", "fusion"},
                                                  {"-name", "other", "-sync"}}) {
        const Answer start = answer(words);
        EXPECT_FALSE(start.exitCode.has_value()) << ::testing::PrintToString(words);
        EXPECT_EQ(start.out + start.errors, "");
    }
}

TEST(StartArguments, AnyOtherWordIsAUsageError) {
    // The "--help" case shows that a stray word wins over a request for help: the code is 2 and no
    // help is written.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "option inconnue : --bogus"},
        {{"-x"}, "option inconnue : -x"},
        {{"-reverse=1"}, "option inconnue : -reverse"},
        {{"MAIN.DFM"}, "argument inattendu : MAIN.DFM"},
        {{"-"}, "argument inattendu : -"},
        {{"--help", "MAIN.DFM"}, "argument inattendu : MAIN.DFM"},
        {{"-display"}, "l'option -display attend une valeur"},
    };
    for (const auto& [words, message] : cases) {
        const Answer refused = answer(words);
        EXPECT_EQ(refused.exitCode, 2) << ::testing::PrintToString(words);
        EXPECT_EQ(refused.errors, "quillbox: " + message + "\nEssayez « quillbox --help ».\n");
        EXPECT_EQ(refused.out, "");
    }
}

} // namespace
