// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/cli/comparecommand.h"

#include "comparisonfolder.h"
#include "otheruser.h"
#include "platform/core/uniquefd.h"
#include "quillbox_version.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qb::dircompare {
namespace {

using qb::testing::localTime;
using qb::testing::readFile;

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

// "src" and "dst" side by side: a pair whose target is newer, a pair alike but for its
// sizes, a file on each side only, and a hidden file and a folder that are never listed.
class CompareCommand : public ::testing::Test {
protected:
    CompareCommand() {
        dir_.mkdir("src");
        dir_.mkdir("dst");
        dir_.file("src/a.pas", 1234, day);
        dir_.file("dst/a.pas", 1300, day + 3600);
        dir_.file("src/Same size.pas", 10, day);
        dir_.file("dst/Same size.pas", 99, day);
        dir_.file("src/B.TXT", 0, day);
        dir_.file("dst/c.pas", 5, day);
        dir_.file("dst/.hidden", 5, day);
        dir_.mkdir("dst/folder");
    }

    // In this process, on the test folder's absolute paths; with `asOtherUser`, the folders
    // and files are read as a user who is not their owner (see ReadingAsOtherUser).
    CommandRun run(const std::vector<std::string>& arguments, bool asOtherUser = false) {
        const std::string outFile = dir_ / "stdout";
        CommandRun result;
        std::ostringstream errors;
        {
            const UniqueFd out(
                ::open(outFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
            std::optional<qb::testing::ReadingAsOtherUser> other;
            if (asOtherUser) {
                other.emplace();
            }
            result.exitCode = runCompareCommand(arguments, {out.get(), errors});
        }
        result.out = readFile(outFile);
        result.errors = errors.str();
        return result;
    }

    // The installed program, started in the test folder as a script would start it.
    CommandRun runProgram(const std::vector<std::string>& arguments) {
        const std::string outFile = dir_ / "program.out";
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || ::chdir(dir_.path().c_str()) != 0 || ::dup2(out, STDOUT_FILENO) < 0) {
                ::_exit(127);
            }
            std::vector<char*> argv{const_cast<char*>(QUILLBOX_COMPARE_PROGRAM)};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        CommandRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readFile(outFile);
        return result;
    }

    qb::testing::ComparisonFolder dir_;
    const std::time_t day = localTime(1995, 3, 7, 14, 5, 30);
};

TEST_F(CompareCommand, WritesTheListingOfEachModeAsTheListingFileHasIt) {
    struct Case {
        std::vector<std::string> options;
        const char* fixture;
    };
    const Case cases[] = {
        {{}, "compare-tous.txt"},
        {{"--mode", "tous"}, "compare-tous.txt"},
        {{"--mode", "differents"}, "compare-differents.txt"},
        {{"--mode=semblables"}, "compare-semblables.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"src", "dst/"});
        const CommandRun result = runProgram(arguments);
        EXPECT_EQ(result.exitCode, 1) << "files on one side only, whatever is listed";
        EXPECT_EQ(result.out, readFile(std::string(QUILLBOX_COMPARE_FIXTURES) + "/" + c.fixture));
    }
}

TEST_F(CompareCommand, AnswersLikeDiff) {
    dir_.mkdir("copy");
    dir_.file("copy/a.pas", 1234, day);
    dir_.file("copy/Same size.pas", 50, day); // sizes are not compared
    dir_.file("copy/B.TXT", 0, day);
    dir_.mkdir("empty");
    dir_.mkdir("empty2");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    const Case cases[] = {
        {{dir_ / "src", dir_ / "copy"}, 0},
        {{"--mode", "differents", dir_ / "copy", dir_ / "src"}, 0},
        {{dir_ / "empty", dir_ / "empty2"}, 0},
        {{dir_ / "src", dir_ / "dst"}, 1},
        {{"--mode", "semblables", dir_ / "src", dir_ / "empty"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CommandRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.errors, "");
    }
}

TEST_F(CompareCommand, RecursiveComparesTheWholeTreesByPath) {
    dir_.file("src/sub/deep.pas", 3, day);
    dir_.file("dst/sub/deep.pas", 3, day);
    dir_.file("dst/sub/new.pas", 3, day);
    const CommandRun flat = run({"--mode", "semblables", dir_ / "src", dir_ / "dst"});
    EXPECT_EQ(flat.out.find("sub/"), std::string::npos) << "one level without --recursive";
    const CommandRun tree = run({"-r", "--mode", "differents", dir_ / "src", dir_ / "dst"});
    EXPECT_EQ(tree.exitCode, 1);
    EXPECT_NE(tree.out.find("\t sub/new.pas           3   3/07/95   2:05pm \r\n"),
              std::string::npos)
        << tree.out;
    EXPECT_EQ(tree.out.find("sub/deep.pas"), std::string::npos) << "alike, so not listed";

    const CommandRun nested = run({"--recursive", dir_.path(), dir_ / "dst/sub"});
    EXPECT_EQ(nested.exitCode, 2);
    EXPECT_EQ(nested.out, "");
    EXPECT_EQ(nested.errors, "quillbox-compare: Un des répertoires contient l'autre : ils ne "
                             "peuvent pas être comparés avec leurs sous-répertoires\n");
    EXPECT_EQ(run({dir_.path(), dir_ / "dst/sub"}).exitCode, 1) << "one level may nest";
}

TEST_F(CompareCommand, ContentFindsPairsOfTheSameStampThatDiffer) {
    dir_.mkdir("copy");
    dir_.write("copy/a.pas", std::string(1234, 'x'));
    dir_.file("copy/B.TXT", 0, day);
    dir_.write("src/a.pas", std::string(1233, 'x') + "y");
    for (const char* name : {"src/a.pas", "copy/a.pas"}) {
        const timespec times[2] = {{day, 0}, {day, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
    }
    dir_.file("copy/Same size.pas", 10, day);
    const std::vector<std::string> sides = {"--mode", "differents", dir_ / "src", dir_ / "copy"};
    const CommandRun byStamps = run(sides);
    EXPECT_EQ(byStamps.exitCode, 0) << byStamps.out;

    std::vector<std::string> withContent = sides;
    withContent.insert(withContent.begin(), "--content");
    const CommandRun byBytes = run(withContent);
    EXPECT_EQ(byBytes.exitCode, 1);
    const std::string aLine = " a.pas              1234   3/07/95   2:05pm ";
    EXPECT_EQ(byBytes.out.substr(byBytes.out.find("\r\n\r\n") + 4), aLine + "\t" + aLine + "\r\n")
        << "the pair of other bytes only; the other pairs hold the same bytes";

    dir_.write("copy/a.pas", std::string(1233, 'x') + "y");
    const timespec times[2] = {{day, 0}, {day, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / "copy/a.pas").c_str(), times, 0), 0);
    EXPECT_EQ(run(withContent).exitCode, 0);
}

TEST_F(CompareCommand, AFolderOrAFileItCouldNotReadIsToldAndAnsweredWithTwo) {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    dir_.file("src/locked/x.pas", 1, day);
    dir_.file("src/open/shut/y.pas", 1, day);
    dir_.file("src/open/o.pas", 1, day);
    dir_.file("dst/open/o.pas", 1, day);
    const auto setModes = [&](mode_t folders, mode_t file) {
        for (const char* folder : {"src/locked", "src/open/shut"}) {
            ASSERT_EQ(::chmod((dir_ / folder).c_str(), folders), 0);
        }
        ASSERT_EQ(::chmod((dir_ / "src/B.TXT").c_str(), file), 0);
    };
    setModes(0, 0644);
    const std::vector<std::string> trees = {"-r", "--mode", "semblables", dir_ / "src",
                                            dir_.path() + "/dst/"};
    const CommandRun tree = run(trees, true);
    EXPECT_EQ(tree.exitCode, 2);
    EXPECT_EQ(tree.errors,
              "quillbox-compare: Répertoire illisible : " + (dir_ / "src/locked") +
                  "\nquillbox-compare: Répertoire illisible : " + (dir_ / "src/open/shut") + "\n");
    EXPECT_NE(tree.out.find(" open/o.pas "), std::string::npos)
        << "the listing of what could be read: " << tree.out;
    setModes(0755, 0644);
    EXPECT_EQ(run(trees).exitCode, 1) << "the same trees, every folder read";

    // A pair of one date whose file cannot be read differs, and is told.
    dir_.file("dst/B.TXT", 0, day);
    setModes(0755, 0);
    const std::vector<std::string> pairs = {"--content", "--mode", "differents", dir_ / "src",
                                            dir_ / "dst"};
    const CommandRun content = run(pairs, true);
    EXPECT_EQ(content.exitCode, 2);
    EXPECT_EQ(content.errors,
              "quillbox-compare: Fichier illisible : " + (dir_ / "src/B.TXT") + "\n");
    const std::string bLine = " B.TXT                 0   3/07/95   2:05pm ";
    EXPECT_NE(content.out.find(bLine + "\t" + bLine + "\r\n"), std::string::npos)
        << "listed with the pairs that differ: " << content.out;
    setModes(0755, 0644);
    const CommandRun readable = run(pairs);
    EXPECT_EQ(readable.exitCode, 1);
    EXPECT_EQ(readable.errors, "");
}

TEST_F(CompareCommand, ComparesTreesFarDeeperThanAPathCanName) {
    const std::string deep = dir_.deepFile("src/deep", 500, "bottom.pas", 3, day);
    dir_.deepFile("dst/deep", 500, "bottom.pas", 3, day + 3600);
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    const CommandRun tree = run({"-r", "--mode", "differents", dir_ / "src", dir_ / "dst"});
    EXPECT_EQ(tree.exitCode, 1);
    EXPECT_EQ(tree.errors, "");
    const std::string name = deep.substr(std::string("src/").size());
    EXPECT_NE(tree.out.find("\r\n " + name + "          3   3/07/95   2:05pm \t " + name +
                            "          3   3/07/95   3:05pm \r\n"),
              std::string::npos)
        << "the differing pair at the bottom, of " << tree.out.size() << " bytes listed";
}

TEST_F(CompareCommand, RefusesWhatItCannotCompareWithTwoAndAMessage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string errors;
    };
    const std::string missing = dir_ / "missing";
    const std::string plainFile = dir_ / "src/a.pas";
    const std::string tryHelp = "Essayez « quillbox-compare --help ».\n";
    const Case cases[] = {
        {{missing, dir_ / "dst"}, "quillbox-compare: " + missing + ": Chemin non trouvé\n"},
        {{dir_ / "dst", plainFile}, "quillbox-compare: " + plainFile + ": Chemin non trouvé\n"},
        {{dir_ / "src"},
         "quillbox-compare: il faut deux répertoires, la source et la destination\n" + tryHelp},
        {{"--mode", "quelques", dir_ / "src", dir_ / "dst"},
         "quillbox-compare: --mode : « quelques » n'est ni tous, ni differents, ni semblables\n" +
             tryHelp},
        {{dir_ / "src", dir_ / "dst", "--mode"},
         "quillbox-compare: l'option --mode attend une valeur\n" + tryHelp},
        {{"--recurse", dir_ / "src", dir_ / "dst"},
         "quillbox-compare: option inconnue : --recurse\n" + tryHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        const CommandRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.errors, c.errors);
    }
}

TEST_F(CompareCommand, HelpAndVersion) {
    const CommandRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage : quillbox-compare [--recursive] [--content]\n", 0), 0u)
        << help.out;
    const CommandRun version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quillbox-compare (Quillbox) ") + kQuillboxVersion + "\n");
}

} // namespace
} // namespace qb::dircompare
