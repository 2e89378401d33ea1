// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/cli/comparecommand.h"

#include "comparisonfolder.h"
#include "otheruser.h"
#include "platform/core/dosstamp.h"
#include "platform/core/uniquefd.h"
#include "quillbox_version.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qb::dircompare {
namespace {

using qb::testing::localTime;
using qb::testing::readFile;

// Runs the folder comparison command on small trees and checks its exit status, the exact bytes it
// lists and its messages. Most tests go through run, which calls the command in this process with
// an output descriptor and an error stream; runProgram forks and executes the built program with
// the test folder as its working directory. Both hand back a CommandRun, but only run fills in the
// messages. The expected listings rest on the names, sizes and stamps the fixture constructors lay
// down. For --null output, readRecords parses the bytes and expectedRecords works the same map out
// from the disk.
struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

// "src" and "dst" side by side: a pair whose target is newer, a pair alike but for its
// sizes, a file on each side only, and a hidden file and a folder that are never listed.
class CompareCommand : public ::testing::Test {
protected:
    // The tests share this tree, so a file added here changes the listing fixtures and the record
    // counts expected further down. The hour between the two a.pas files is far more than the two
    // seconds a stamp can resolve.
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
        // Lies beside "src" and "dst", not inside them, so it stays out of their listings. A run
        // on the test folder itself does see it.
        const std::string outFile = dir_ / "stdout";
        CommandRun result;
        std::ostringstream errors;
        {
            // Opened before any change of user, because a file of mode 0600 in the owner's folder
            // could not be created or opened afterwards.
            const UniqueFd out(
                ::open(outFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
            // Optional, so that the change of user happens only on request. It ends with the
            // block, after the command has returned and before the descriptor closes.
            std::optional<qb::testing::ReadingAsOtherUser> other;
            if (asOtherUser) {
                other.emplace();
            }
            result.exitCode = runCompareCommand(arguments, {out.get(), errors});
        }
        // Read only after the block, once the output is closed and the other user's guard is gone.
        result.out = readFile(outFile);
        result.errors = errors.str();
        return result;
    }

    // The installed program, started in the test folder as a script would start it.
    CommandRun runProgram(const std::vector<std::string>& arguments) {
        // Relative arguments such as "src" resolve against the test folder here. The child's
        // standard error is not captured, so the result's messages stay empty.
        const std::string outFile = dir_ / "program.out";
        const pid_t child = ::fork();
        // The child leaves only through execv or _exit. A plain return or exit would run the test
        // program's own code and exit handlers a second time.
        if (child == 0) {
            // Opened before chdir, so the path resolves from the same directory as it does for the
            // parent, which reads the file later.
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || ::chdir(dir_.path().c_str()) != 0 || ::dup2(out, STDOUT_FILENO) < 0) {
                ::_exit(127);
            }
            // execv wants pointers to non-const characters but does not write through them. They
            // borrow the strings in the arguments, which outlive the call.
            std::vector<char*> argv{const_cast<char*>(QUILLBOX_COMPARE_PROGRAM)};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Waiting for the child to end guarantees that its output is complete before it is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        CommandRun result;
        // A child killed by a signal gives -1 and one that could not be set up or started gives
        // 127, so neither passes for an answer of the command.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readFile(outFile);
        return result;
    }

    qb::testing::ComparisonFolder dir_;
    // Listed as "3/07/95   2:05pm". The even number of seconds matters: stamps are held to two
    // seconds, and this time comes back from them unchanged.
    const std::time_t day = localTime(1995, 3, 7, 14, 5, 30);
};

// Needs the separate program for its working directory: the listing's caption repeats the folder
// as it was given, so an absolute temporary path could never match a stored fixture.
TEST_F(CompareCommand, WritesTheListingOfEachModeAsTheListingFileHasIt) {
    struct Case {
        std::vector<std::string> options;
        const char* fixture;
    };
    // The first two cases share a fixture, which pins "tous" as the default mode. The last one
    // covers the spelling with an equals sign.
    const Case cases[] = {
        {{}, "compare-tous.txt"},
        {{"--mode", "tous"}, "compare-tous.txt"},
        {{"--mode", "differents"}, "compare-differents.txt"},
        {{"--mode=semblables"}, "compare-semblables.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::vector<std::string> arguments = c.options;
        // The slash after "dst" is deliberate: the same fixtures must match with it.
        arguments.insert(arguments.end(), {"src", "dst/"});
        const CommandRun result = runProgram(arguments);
        EXPECT_EQ(result.exitCode, 1) << "files on one side only, whatever is listed";
        EXPECT_EQ(result.out, readFile(std::string(QUILLBOX_COMPARE_FIXTURES) + "/" + c.fixture));
    }
}

// Covers the two ordinary answers: 0 when the folders are alike and 1 when they are not.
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
    // The status comes from the comparison and not from what is listed. In the last case
    // "semblables" has no pair to list, yet the three files of "src" lack a partner, so the answer
    // is 1. Two empty folders are alike.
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
    // A pair alike on both sides is what "semblables" would list, so its absence shows that the
    // subfolder was not entered.
    const CommandRun flat = run({"--mode", "semblables", dir_ / "src", dir_ / "dst"});
    EXPECT_EQ(flat.out.find("sub/"), std::string::npos) << "one level without --recursive";
    const CommandRun tree = run({"-r", "--mode", "differents", dir_ / "src", dir_ / "dst"});
    EXPECT_EQ(tree.exitCode, 1);
    // The source cell is blank, so the match starts at the tab. The name has 11 characters and is
    // padded to 12, then come a space and the size in a field of 10, which puts 11 spaces before
    // the 3.
    EXPECT_NE(tree.out.find("\t sub/new.pas           3   3/07/95   2:05pm \r\n"),
              std::string::npos)
        << tree.out;
    EXPECT_EQ(tree.out.find("sub/deep.pas"), std::string::npos) << "alike, so not listed";

    // The target lies inside the source. That is refused before anything is written to the output,
    // but only when subfolders are compared.
    const CommandRun nested = run({"--recursive", dir_.path(), dir_ / "dst/sub"});
    EXPECT_EQ(nested.exitCode, 2);
    EXPECT_EQ(nested.out, "");
    EXPECT_EQ(nested.errors, "quillbox-compare: Un des répertoires contient l'autre : ils ne "
                             "peuvent pas être comparés avec leurs sous-répertoires\n");
    EXPECT_EQ(run({dir_.path(), dir_ / "dst/sub"}).exitCode, 1) << "one level may nest";
}

TEST_F(CompareCommand, ContentFindsPairsOfTheSameStampThatDiffer) {
    dir_.mkdir("copy");
    // Both files get 1234 bytes and differ only in the last one, so neither size nor stamp can
    // tell them apart.
    dir_.write("copy/a.pas", std::string(1234, 'x'));
    dir_.file("copy/B.TXT", 0, day);
    dir_.write("src/a.pas", std::string(1233, 'x') + "y");
    // Writing set the modification times to now, so both files are put back to the same time.
    // Otherwise the stamps alone might already differ.
    for (const char* name : {"src/a.pas", "copy/a.pas"}) {
        const timespec times[2] = {{day, 0}, {day, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
    }
    // Ten bytes, as in "src": with --content a pair of different sizes counts as different, and
    // only a.pas is meant to.
    dir_.file("copy/Same size.pas", 10, day);
    const std::vector<std::string> sides = {"--mode", "differents", dir_ / "src", dir_ / "copy"};
    const CommandRun byStamps = run(sides);
    EXPECT_EQ(byStamps.exitCode, 0) << byStamps.out;

    std::vector<std::string> withContent = sides;
    withContent.insert(withContent.begin(), "--content");
    const CommandRun byBytes = run(withContent);
    EXPECT_EQ(byBytes.exitCode, 1);
    const std::string aLine = " a.pas              1234   3/07/95   2:05pm ";
    // The header ends with an empty line. Comparing all that follows it, and not searching for the
    // line, also proves that no other pair is listed.
    EXPECT_EQ(byBytes.out.substr(byBytes.out.find("\r\n\r\n") + 4), aLine + "\t" + aLine + "\r\n")
        << "the pair of other bytes only; the other pairs hold the same bytes";

    // With the last byte made equal and the time restored, the same command has to answer 0 again.
    dir_.write("copy/a.pas", std::string(1233, 'x') + "y");
    const timespec times[2] = {{day, 0}, {day, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / "copy/a.pas").c_str(), times, 0), 0);
    EXPECT_EQ(run(withContent).exitCode, 0);
}

TEST_F(CompareCommand, AFolderOrAFileItCouldNotReadIsToldAndAnsweredWithTwo) {
    // The other user must be able to pass through the test folder itself, or nothing below it
    // could be reached.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    dir_.file("src/locked/x.pas", 1, day);
    dir_.file("src/open/shut/y.pas", 1, day);
    dir_.file("src/open/o.pas", 1, day);
    dir_.file("dst/open/o.pas", 1, day);
    // Sets the mode of both shut folders and of the one file together. An ASSERT that fails in
    // here leaves only the lambda, not the test.
    const auto setModes = [&](mode_t folders, mode_t file) {
        for (const char* folder : {"src/locked", "src/open/shut"}) {
            ASSERT_EQ(::chmod((dir_ / folder).c_str(), folders), 0);
        }
        ASSERT_EQ(::chmod((dir_ / "src/B.TXT").c_str(), file), 0);
    };
    // Only the folders are closed in this first part. One sits directly in "src" and one a level
    // deeper, beside a file that stays readable.
    setModes(0, 0644);
    const std::vector<std::string> trees = {"-r", "--mode", "semblables", dir_ / "src",
                                            dir_.path() + "/dst/"};
    // Read as another user because permission bits do not hold back root, should the tests run as
    // root.
    const CommandRun tree = run(trees, true);
    // Trouble outranks difference: the same trees answer 1 below, once every folder can be read.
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
    // The folders are open again, so B.TXT can be listed and stamped but not opened. Both copies
    // are empty and of one date, so only the failed read can make this pair differ.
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
    // With B.TXT readable the answer drops to 1 and not to 0, since a.pas and the files on one
    // side only still differ.
    setModes(0755, 0644);
    const CommandRun readable = run(pairs);
    EXPECT_EQ(readable.exitCode, 1);
    EXPECT_EQ(readable.errors, "");
}

TEST_F(CompareCommand, ComparesTreesFarDeeperThanAPathCanName) {
    // Each level adds 11 characters, as in "/level-0000". 500 levels make 5500, and with
    // "src/deep" and "/bottom.pas" the path comes to 5519.
    const std::string deep = dir_.deepFile("src/deep", 500, "bottom.pas", 3, day);
    dir_.deepFile("dst/deep", 500, "bottom.pas", 3, day + 3600);
    // Without this the test could pass on a path short enough to open in one call, and prove
    // nothing.
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    const CommandRun tree = run({"-r", "--mode", "differents", dir_ / "src", dir_ / "dst"});
    EXPECT_EQ(tree.exitCode, 1);
    EXPECT_EQ(tree.errors, "");
    // Listed names are relative to each side, so the leading "src/" is cut off. What remains is
    // the same for both cells.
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
    // A folder that cannot be used gets one line, whether it is missing or a plain file, while a
    // misused command line also gets the hint about --help. After "--" the word "--all" is a
    // folder name, which makes three folders where two are wanted. In "-rq" the r is accepted and
    // only the q is named.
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
        {{"-rq", dir_ / "src", dir_ / "dst"}, "quillbox-compare: option inconnue : -q\n" + tryHelp},
        {{"--null=oui", dir_ / "src", dir_ / "dst"},
         "quillbox-compare: l'option --null ne prend pas de valeur\n" + tryHelp},
        {{"--", "--all", dir_ / "src", dir_ / "dst"},
         "quillbox-compare: il faut deux répertoires, la source et la destination\n" + tryHelp},
        // "-" is a directory's name like any other: nothing here reads standard input.
        {{"-", dir_ / "dst"}, "quillbox-compare: -: Chemin non trouvé\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        const CommandRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Nothing may reach the output on a refusal, so a script reading it never takes part of a
        // listing for an answer.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.errors, c.errors);
    }
}

// Names a line cannot show as they are: a newline, a tab, a carriage return, a byte that is
// no UTF-8, a backslash; and a hidden file and folder.
class CompareOddNames : public CompareCommand {
protected:
    // Runs after the base constructor, so these files join the ones already there. The dot after
    // \xE9 and \x85 ends the hex escape; a hex digit in its place would be read as part of the
    // byte.
    CompareOddNames() {
        dir_.file("src/line\nbreak.pas", 7, day);
        // Two hours newer than the source, which makes this an M record and a target time of
        // 4:05pm.
        dir_.file("dst/line\nbreak.pas", 7, day + 7200);
        dir_.file("src/tab\there\r.pas", 8, day);
        dir_.file("src/caf\xE9.pas", 9, day);
        dir_.file("dst/caf\xE9.pas", 9, day);
        dir_.file("dst/back\\slash", 10, day);
        dir_.file("src/sub/deep \xC2\x85.pas", 11, day);
        dir_.file("dst/.git/config", 12, day);
        dir_.file("src/.profile", 13, day);
    }
};

// A record as --null writes it, read back.
struct Record {
    // One of '<' (source only), '>' (target only), '=' (same stamp) or 'M' (different stamps). The
    // sizes and times stay text, so that a side without the file is an empty string and not a
    // zero.
    char status = 0;
    std::string sourceSize, sourceTime, targetSize, targetTime;
    friend bool operator==(const Record&, const Record&) = default;
};

// The records of a --null listing by path; the path lies between the first tab and the
// last four, so a tab of its own is kept.
std::map<std::string, Record> readRecords(const std::string& listing) {
    std::map<std::string, Record> records;
    EXPECT_TRUE(listing.empty() || listing.back() == '\0') << "every record ends with NUL";
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t end = listing.find('\0', start);
        std::string text = listing.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> tail;
        // Fields are peeled off from the right and put in front, which leaves them in written
        // order: source size, source time, target size, target time. For the name with a tab, "<",
        // tab, "tab", tab, "here…" is what remains, and its own tab is untouched.
        for (int i = 0; i < 4; ++i) {
            const std::size_t tab = text.rfind('\t');
            EXPECT_NE(tab, std::string::npos) << text;
            tail.insert(tail.begin(), text.substr(tab + 1));
            text.erase(tab);
        }
        // The least that can remain is a status, a tab and a path of one character.
        EXPECT_GE(text.size(), 3u);
        EXPECT_EQ(text[1], '\t') << text;
        const std::string path = text.substr(2);
        // Checked before storing, because the map would silently overwrite a repeated path.
        EXPECT_EQ(records.count(path), 0u) << "one record per pair: " << path;
        records[path] = {text[0], tail[0], tail[1], tail[2], tail[3]};
    }
    return records;
}

// What the records of two trees must say, worked out from the files themselves: the plain
// files below each root, hidden ones left out unless `all`, each with its size and its time
// to the two seconds the comparison holds.
std::map<std::string, Record> expectedRecords(const std::string& source, const std::string& target,
                                              bool all) {
    struct Seen {
        std::string size, time;
        std::int32_t stamp = 0;
    };
    // Reads one tree into a map keyed by the path below its root, so that both sides can be
    // matched by key.
    const auto walk = [&](const std::string& root) {
        std::map<std::string, Seen> files;
        for (auto it = std::filesystem::recursive_directory_iterator(root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            // Stopping the descent leaves out everything below a hidden folder, such as
            // .git/config, whose own name has no leading dot.
            if (!all && name.front() == '.') {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file()) {
                continue;
            }
            struct stat st {};
            EXPECT_EQ(::stat(it->path().c_str(), &st), 0);
            const std::int32_t stamp = dosStampFromTime(st.st_mtime);
            // The time goes through the stamp and back, because the records hold what the
            // comparison knows and not the file's exact second.
            files[std::filesystem::relative(it->path(), root).string()] = {
                std::to_string(st.st_size), std::to_string(timeFromDosStamp(stamp)), stamp};
        }
        return files;
    };
    const auto sources = walk(source);
    const auto targets = walk(target);
    std::map<std::string, Record> records;
    for (const auto& [path, file] : sources) {
        const auto other = targets.find(path);
        if (other == targets.end()) {
            records[path] = {'<', file.size, file.time, "", ""};
        } else {
            // Sizes play no part in the status: "Same size.pas" has 10 bytes against 99 and is
            // still '='.
            records[path] = {file.stamp == other->second.stamp ? '=' : 'M', file.size, file.time,
                             other->second.size, other->second.time};
        }
    }
    // Pairs were settled in the first pass, so only paths that the source lacks are added here.
    for (const auto& [path, file] : targets) {
        if (!sources.contains(path)) {
            records[path] = {'>', "", "", file.size, file.time};
        }
    }
    return records;
}

TEST_F(CompareOddNames, NullRecordsHoldTheRawNamesAndTheTreeAsItIs) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "--all" : "hidden entries skipped");
        std::vector<std::string> arguments = {"-rz", dir_ / "src", dir_ / "dst"};
        if (all) {
            arguments.insert(arguments.begin(), "--all");
        }
        const CommandRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.errors, "");
        // The two characters are looked for together, since a lone newline and a lone carriage
        // return do occur in the raw names.
        EXPECT_EQ(result.out.find("\r\n"), std::string::npos) << "no header, no CR LF";
        const auto records = readRecords(result.out);
        EXPECT_EQ(records, expectedRecords(dir_ / "src", dir_ / "dst", all));
        // These named checks keep the test honest should both maps ever lose the same odd file.
        EXPECT_EQ(records.contains("tab\there\r.pas"), true);
        EXPECT_EQ(records.contains("sub/deep \xC2\x85.pas"), true);
        EXPECT_EQ(records.contains(".git/config"), all);
        EXPECT_EQ(records.contains(".profile"), all);
    }
    // The mode chooses the records as it chooses the lines.
    const auto differing =
        readRecords(run({"--null", "--mode=differents", dir_ / "src", dir_ / "dst"}).out);
    // One level only: a.pas and the name with a newline differ, B.TXT and the name with a tab are
    // in the source only, c.pas and the name with a backslash in the target only.
    EXPECT_EQ(differing.size(), 6u);
    for (const auto& [path, record] : differing) {
        EXPECT_NE(record.status, '=') << path;
    }
    EXPECT_EQ(differing.at("line\nbreak.pas").status, 'M');
    EXPECT_EQ(differing.at("a.pas").targetTime, std::to_string(day + 3600));
    EXPECT_EQ(run({"-z", dir_ / "empty-a", dir_ / "empty-b"}).out, "") << "missing, no record";
}

TEST_F(CompareOddNames, TheListingWritesEveryNameSoThatItCanBeReadBack) {
    const CommandRun result = run({"-r", dir_ / "src", dir_ / "dst"});
    EXPECT_EQ(result.exitCode, 1);
    // Builds one cell as the listing pads it: 1 + 12 + 1 + 10 + 12 + 7 + 1 = 44 characters for a
    // short name, which is the width of the blank cell below. The size is passed in already padded
    // to 10.
    const auto line = [](const std::string& name, const char* size, const char* time) {
        std::string text = " " + name;
        // Padding counts the name as written with its escapes: "caf\351.pas" takes 11 characters
        // and gets one space.
        text.append(name.size() < 12 ? 12 - name.size() : 0, ' ');
        return text + " " + size + "   3/07/95  " + time + " ";
    };
    const std::string blank(44, ' ');
    for (const std::string& expected : {
             line("caf\\351.pas", "         9", " 2:05pm") + "\t" +
                 line("caf\\351.pas", "         9", " 2:05pm"),
             line("line\\012break.pas", "         7", " 2:05pm") + "\t" +
                 line("line\\012break.pas", "         7", " 4:05pm"),
             line("tab\\011here\\015.pas", "         8", " 2:05pm") + "\t" + blank,
             blank + "\t" + line("back\\\\slash", "        10", " 2:05pm"),
             // A control character of two bytes is written byte by byte; other characters
             // count once for the padding.
             line("sub/deep \\302\\205.pas", "        11", " 2:05pm") + "\t" + blank,
         }) {
        // The line ends on both sides tie the match to a whole line, so nothing extra can stand
        // before or after the two cells.
        EXPECT_NE(result.out.find("\r\n" + expected + "\r\n"), std::string::npos)
            << expected << "\nin\n"
            << result.out;
    }
    // A byte that cannot be shown must not be replaced by a question mark, which could not be
    // turned back into the name.
    EXPECT_EQ(result.out.find('?'), std::string::npos);
    EXPECT_EQ(result.out.find(".profile"), std::string::npos) << "hidden, as by default";
    EXPECT_NE(run({"-ar", dir_ / "src", dir_ / "dst"}).out.find(" .git/config "),
              std::string::npos);
    // The sides' captions are written the same way.
    dir_.mkdir("odd\tside");
    const CommandRun odd = run({dir_ / "odd\tside", dir_ / "dst"});
    EXPECT_EQ(odd.out.rfind(dir_ / "odd\\011side/*.*", 0), 0u) << odd.out;
}

TEST_F(CompareCommand, TheHelpComesBeforeTheVersionAndAnUnwrittenAnswerIsTrouble) {
    // --version stands first here, so the order of the arguments does not decide.
    EXPECT_EQ(run({"--version", "--help"}).out.rfind("Usage : quillbox-compare", 0), 0u);
    // Linux opens this device normally and fails each write to it as if the disk were full.
    const UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.valid());
    std::ostringstream errors;
    for (const char* asked : {"--help", "--version"}) {
        EXPECT_EQ(runCompareCommand({asked}, {full.get(), errors}), compareTrouble) << asked;
    }
    EXPECT_EQ(errors.str(), "");
}

TEST_F(CompareCommand, HelpAndVersion) {
    const CommandRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(
        help.out.rfind("Usage : quillbox-compare [--recursive] [--content] [--all] [--null]\n", 0),
        0u)
        << help.out;
    // Run as a program, so that the version is also seen through a real standard output.
    const CommandRun version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("quillbox-compare (Quillbox) ") + kQuillboxVersion + "\n");
}

} // namespace
} // namespace qb::dircompare
