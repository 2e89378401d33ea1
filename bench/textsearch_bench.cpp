// SPDX-License-Identifier: GPL-3.0-or-later
// The text search over a tree of 20,000 text files (about 430 MB, lines of 20 to 200 bytes,
// a rare expression on one random line of every tenth file, a common one in nearly every
// file), with the page cache warm. Each search is a fresh process, as a user's first search
// in a fresh window: the engine (textsearch_once) against `rg -n -F -m1` (ripgrep, its own
// threads and -j1) and `grep -rnF -m1` (GNU grep), case-sensitive and case-insensitive. The
// commands of one case run in turn in each round and every ratio is taken within a round,
// so that a slow moment of the machine weighs on both sides; the medians are reported.
// The engine also runs with one worker (QUILLBOX_SEARCH_THREADS=1) against rg -j1, and on
// one twentieth of the tree, to show that its peak memory does not grow with the tree.
//
// The tree is made once under $QUILLBOX_BENCH_DIR (default /tmp/quillbox-grep-bench) and
// kept for later runs. External tools run with LC_ALL=C: byte comparison, and case folding
// of the letters a to z only, which is what the engine does. $QUILLBOX_BENCH_ROUNDS sets the
// number of rounds (default 11). Run it under `taskset -c 0,1` to see two processors.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int topDirs = 20;
constexpr int subDirs = 10;
constexpr int filesPerDir = 100; // 20 x 10 x 100 = 20,000 files
constexpr const char* needle = "FindThisNeedle";
constexpr const char* needleFolded = "findthisneedle";
constexpr int expectedHits = topDirs * subDirs * filesPerDir / 10;

fs::path benchDir() {
    const char* dir = std::getenv("QUILLBOX_BENCH_DIR");
    return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path("/tmp/quillbox-grep-bench");
}

fs::path treeRoot() {
    return benchDir() / "tree";
}

// Writes the tree unless a complete one is there already.
void makeTree() {
    const fs::path done = benchDir() / "complete";
    if (fs::exists(done)) {
        return;
    }
    fs::remove_all(benchDir());
    static const char* const words[] = {"begin",
                                        "end;",
                                        "procedure",
                                        "function",
                                        "var",
                                        "const",
                                        "TForm1.Button1Click",
                                        "Sender:",
                                        "TObject);",
                                        "if",
                                        "then",
                                        "else",
                                        "while",
                                        "do",
                                        "for",
                                        ":=",
                                        "Result",
                                        "inherited",
                                        "Create(Self);",
                                        "ListBox1.Items.Add(S);",
                                        "Inc(I);",
                                        "{",
                                        "}",
                                        "//",
                                        "Caption",
                                        "Application.ProcessMessages;",
                                        "try",
                                        "finally",
                                        "Free;",
                                        "nil",
                                        "and",
                                        "or",
                                        "not",
                                        "Integer;",
                                        "string;",
                                        "Boolean;",
                                        "StrPas",
                                        "FileName",
                                        "Exit;"};
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> pickWord(0, std::size(words) - 1);
    std::uniform_int_distribution<int> lineLength(20, 200);
    std::uniform_int_distribution<int> fileSize(10 * 1024, 30 * 1024);
    int fileNumber = 0;
    std::string content;
    for (int t = 0; t < topDirs; ++t) {
        for (int s = 0; s < subDirs; ++s) {
            const fs::path dir =
                treeRoot() / ("unit" + std::to_string(t)) / ("lib" + std::to_string(s));
            fs::create_directories(dir);
            for (int f = 0; f < filesPerDir; ++f, ++fileNumber) {
                content.clear();
                const std::size_t size = fileSize(random);
                const char* lineEnd = fileNumber % 4 == 0 ? "\n" : "\r\n";
                std::vector<std::pair<std::size_t, std::size_t>> lines; // start, length
                while (content.size() < size) {
                    const std::size_t length = lineLength(random);
                    lines.emplace_back(content.size(), length);
                    std::string line = "  ";
                    while (line.size() < length) {
                        line += words[pickWord(random)];
                        line += ' ';
                    }
                    line.resize(length);
                    content += line;
                    content += lineEnd;
                }
                if (fileNumber % 10 == 0) {
                    // The expression somewhere on a random line.
                    const std::size_t needleLength = std::char_traits<char>::length(needle);
                    const auto [start, length] = lines[random() % lines.size()];
                    const std::size_t at = start + random() % (length - needleLength + 1);
                    content.replace(at, needleLength, needle);
                }
                std::ofstream(dir / ("file" + std::to_string(f) + ".pas"), std::ios::binary)
                    .write(content.data(), static_cast<std::streamsize>(content.size()));
            }
        }
    }
    std::ofstream(done) << "ok\n";
}

struct Outcome {
    double seconds = 0;
    long peakKiB = 0;
    std::size_t lines = 0;
};

// Runs the command in a fresh process with `environment`, its output counted through a
// pipe; the wall time from start to exit and the child's peak resident memory.
Outcome runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    Outcome outcome;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<std::string> envStrings = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> env;
    for (auto& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        outcome.lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
    }
    ::close(out[0]);
    if (rc == 0) {
        int status = 0;
        struct rusage usage {};
        ::wait4(pid, &status, 0, &usage);
        outcome.peakKiB = usage.ru_maxrss;
    }
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

struct Command {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> env;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Case {
    const char* name;
    std::string expression;
    bool caseSensitive;
    std::size_t expectedHits; // 0: whatever GNU grep finds
    // For an expression beyond ASCII: ripgrep's pattern for its two encodings (UTF-8 and
    // Windows-1252), searched as a regular expression.
    std::string rgPattern = {};
    bool regularExpression = false; // rg -e and grep -E take the expression as it is
};

std::vector<Command> commandsFor(const Case& c, const std::string& tree) {
    const std::string caseArg = c.caseSensitive ? "1" : "0";
    const std::string regexArg = c.regularExpression ? "1" : "0";
    std::vector<Command> commands = {
        {"engine", {QUILLBOX_TEXTSEARCH_ONCE, tree, c.expression, caseArg, regexArg}, {}},
        {"engine 1 thread",
         {QUILLBOX_TEXTSEARCH_ONCE, tree, c.expression, caseArg, regexArg},
         {"QUILLBOX_SEARCH_THREADS=1"}},
        {"rg", {"rg", "-n", "-F", "-m1"}, {}},
        {"rg -j1", {"rg", "-n", "-F", "-m1", "-j1"}, {}},
        {"grep", {"grep", "-rnF", "-m1"}, {}},
    };
    for (Command& command : commands) {
        if (command.argv.front() == "grep" && c.regularExpression) {
            command.argv[1] = "-rnE";
        }
        if (command.argv.front() == "rg" && (c.regularExpression || !c.rgPattern.empty())) {
            command.argv.erase(command.argv.begin() + 2); // -F
            if (c.rgPattern.empty()) {
                command.argv.push_back(c.caseSensitive ? "-s" : "-i");
                command.argv.push_back("-e");
                command.argv.push_back(c.expression);
                command.argv.push_back(tree);
                continue;
            }
            if (!c.caseSensitive) {
                command.argv.push_back("-i");
            }
            command.argv.push_back("-e");
            command.argv.push_back(c.rgPattern);
            command.argv.push_back(tree);
        } else if (command.argv.front() == "rg" || command.argv.front() == "grep") {
            if (!c.caseSensitive) {
                command.argv.push_back("-i");
            }
            command.argv.push_back(c.expression);
            command.argv.push_back(tree);
        }
    }
    return commands;
}

} // namespace

int main() {
    makeTree();
    const char* roundsText = std::getenv("QUILLBOX_BENCH_ROUNDS");
    const int rounds =
        roundsText != nullptr && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 11;
    const std::string tree = treeRoot().string();
    const Case cases[] = {
        {"rare, case on", needle, true, expectedHits},
        {"rare, case off", needleFolded, false, expectedHits},
        {"common (begin), case on", "begin", true, 0},
        {"common (begin), case off", "BEGIN", false, 0},
        // Beyond ASCII, found nowhere: every file read whole, both encodings looked for.
        {"absent, ASCII", "FindThisNeedlX", true, 0},
        {"absent, beyond ASCII",
         "FindThisN\xC3\xA9"
         "edle",
         true, 0, "FindThisN(?:\xC3\xA9|(?-u:\\xE9))edle"},
        {"absent, ASCII, case off", "findthisneedlx", false, 0},
        {"absent, beyond, case off",
         "findthisn\xC3\xA9"
         "edle",
         false, 0, "findthisn(?:\xC3\xA9|(?-u:\\xE9)|\xC3\x89|(?-u:\\xC9))edle"},
        // Regular expressions: two with a literal every match holds, one without.
        {"regex TForm[0-9]+", "TForm[0-9]+", true, 0, "", true},
        {"regex TForm[0-9]+, off", "tform[0-9]+", false, 0, "", true},
        {"regex \\bbegin\\b", "\\bbegin\\b", true, 0, "", true},
        {"regex \\bbegin\\b, off", "\\bBEGIN\\b", false, 0, "", true},
        {"regex date", "[0-9]{4}-[0-9]{2}-[0-9]{2}", true, 0, "", true},
    };
    std::printf("%d rounds, one fresh process per search; medians\n\n", rounds);
    std::printf("%-26s %9s %9s %9s %9s %9s | %6s %6s %6s %6s\n", "case", "engine", "engine1", "rg",
                "rg -j1", "grep", "e/rg", "e/rg1", "e1/rg1", "e/grep");
    bool allGood = true;
    for (const Case& c : cases) {
        const auto commands = commandsFor(c, tree);
        std::map<std::string, std::vector<double>> times;
        std::map<std::string, std::vector<double>> ratios;
        std::map<std::string, std::size_t> hits;
        runCommand(commands.front().argv, commands.front().env); // warm the cache
        for (int round = 0; round < rounds; ++round) {
            std::map<std::string, double> now;
            // A different command goes first in each round.
            for (std::size_t i = 0; i < commands.size(); ++i) {
                const Command& command =
                    commands[(i + static_cast<std::size_t>(round)) % commands.size()];
                const Outcome outcome = runCommand(command.argv, command.env);
                now[command.name] = outcome.seconds;
                times[command.name].push_back(outcome.seconds);
                hits[command.name] = outcome.lines;
            }
            ratios["e/rg"].push_back(now["engine"] / now["rg"]);
            ratios["e/rg1"].push_back(now["engine"] / now["rg -j1"]);
            ratios["e1/rg1"].push_back(now["engine 1 thread"] / now["rg -j1"]);
            ratios["e/grep"].push_back(now["engine"] / now["grep"]);
        }
        std::printf("%-26s %7.1fms %7.1fms %7.1fms %7.1fms %7.1fms | %6.2f %6.2f %6.2f %6.2f\n",
                    c.name, median(times["engine"]) * 1e3, median(times["engine 1 thread"]) * 1e3,
                    median(times["rg"]) * 1e3, median(times["rg -j1"]) * 1e3,
                    median(times["grep"]) * 1e3, median(ratios["e/rg"]), median(ratios["e/rg1"]),
                    median(ratios["e1/rg1"]), median(ratios["e/grep"]));
        const std::size_t wanted = c.expectedHits != 0 ? c.expectedHits : hits["grep"];
        for (const auto& [name, count] : hits) {
            if (count != wanted) {
                std::printf("  %s gave %zu hits, not %zu\n", name.c_str(), count, wanted);
                allGood = false;
            }
        }
    }

    // Peak memory on the whole tree and on one twentieth of it.
    const Command whole{"engine", {QUILLBOX_TEXTSEARCH_ONCE, tree, "begin", "1"}, {}};
    const Command part{"engine", {QUILLBOX_TEXTSEARCH_ONCE, tree + "/unit0", "begin", "1"}, {}};
    const Outcome wholeRun = runCommand(whole.argv, whole.env);
    const Outcome partRun = runCommand(part.argv, part.env);
    std::printf("\nengine peak memory: %ld KiB on the whole tree (%zu hits), %ld KiB on a "
                "twentieth (%zu hits): %.2fx\n",
                wholeRun.peakKiB, wholeRun.lines, partRun.peakKiB, partRun.lines,
                static_cast<double>(wholeRun.peakKiB) / static_cast<double>(partRun.peakKiB));
    return allGood ? 0 : 1;
}
