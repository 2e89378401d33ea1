// SPDX-License-Identifier: GPL-3.0-or-later
// The text search over a tree of 20,000 text files (about 400 MB, lines of 20 to 200 bytes,
// the expression on one random line of every tenth file), with the page cache warm: the
// engine against `grep -rnF -m1` (GNU grep) and `rg -n -F -m1` (ripgrep), case-sensitive and
// case-insensitive, all measured in the same run. The engine is also run with the plain
// line-by-line reading (the platform's TextLineReader per line), which shows why the engine
// searches whole blocks instead.
//
// The tree is made once under $QUILLBOX_BENCH_DIR (default /tmp/quillbox-grep-bench) and
// kept for later runs. External tools run with LC_ALL=C: byte comparison, and case folding
// of the letters a to z only, which is what the engine does.

#include "platform/core/filesearch.h"
#include "platform/core/readablefile.h"
#include "textsearch/grepsearch.h"
#include "textsearch/tests/referencegrep.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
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

struct Counter : qb::GrepObserver {
    std::size_t hits = 0;
    void processMessages() override {}
    void status(const std::string&) override {}
    void reading(const std::string&) override {}
    void hit(std::int64_t, const std::string&) override { ++hits; }
    void cannotOpen(const std::string&) override {}
};

// Runs the command, its output into a pipe; returns the number of output lines.
std::size_t runCommand(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return 0;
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
    std::vector<char*> env;
    for (auto& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::size_t lines = 0;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            lines += buffer[i] == '\n';
        }
    }
    ::close(out[0]);
    if (rc == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return lines;
}

void reportHits(benchmark::State& state, std::size_t hits) {
    state.counters["hits"] = static_cast<double>(hits);
    if (hits != static_cast<std::size_t>(expectedHits)) {
        state.SkipWithError("unexpected number of hits");
    }
}

void BM_Engine(benchmark::State& state) {
    makeTree();
    const bool caseSensitive = state.range(0) != 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        Counter counter;
        qb::SearchParameters parameters{caseSensitive ? needle : needleFolded, "*.*",
                                        treeRoot().string(), caseSensitive, true};
        qb::GrepSearch(parameters, counter).run();
        hits = counter.hits;
    }
    reportHits(state, hits);
}

// The same walk, each file read line by line through the platform's line reader.
std::size_t lineByLineSearch(const std::string& path, const std::string& expression,
                             bool caseSensitive) {
    std::size_t hits = 0;
    const auto entries = qb::findFiles(path, "*", qb::faDirectory);
    for (const auto& entry : entries) {
        if ((entry.attributes & qb::faDirectory) == 0) {
            const qb::ReadableFile file = qb::openForReading(path + entry.name);
            if (file.opened()) {
                hits += qb::testing::referenceFirstMatchingLine(file.fd.get(), expression,
                                                                caseSensitive) != 0;
            }
        }
    }
    for (const auto& entry : entries) {
        if ((entry.attributes & qb::faDirectory) != 0 && !entry.isSymlink) {
            hits += lineByLineSearch(path + entry.name + "/", expression, caseSensitive);
        }
    }
    return hits;
}

void BM_LineByLine(benchmark::State& state) {
    makeTree();
    const bool caseSensitive = state.range(0) != 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = lineByLineSearch(treeRoot().string() + "/", caseSensitive ? needle : needleFolded,
                                caseSensitive);
    }
    reportHits(state, hits);
}

void BM_GnuGrep(benchmark::State& state) {
    makeTree();
    const bool caseSensitive = state.range(0) != 0;
    std::vector<std::string> argv = {"grep", "-rnF", "-m1"};
    if (!caseSensitive) {
        argv.push_back("-i");
    }
    argv.push_back(caseSensitive ? needle : needleFolded);
    argv.push_back(treeRoot().string());
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = runCommand(argv);
    }
    reportHits(state, hits);
}

void BM_Ripgrep(benchmark::State& state) {
    makeTree();
    const bool caseSensitive = state.range(0) != 0;
    const bool oneThread = state.range(1) != 0;
    std::vector<std::string> argv = {"rg", "-n", "-F", "-m1"};
    if (!caseSensitive) {
        argv.push_back("-i");
    }
    if (oneThread) {
        argv.push_back("-j1");
    }
    argv.push_back(caseSensitive ? needle : needleFolded);
    argv.push_back(treeRoot().string());
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = runCommand(argv);
    }
    reportHits(state, hits);
}

// Case-sensitive (1) and case-insensitive (0).
BENCHMARK(BM_Engine)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LineByLine)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GnuGrep)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2);
// ripgrep with its own threads, then with one thread as the engine has.
BENCHMARK(BM_Ripgrep)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// Prints the runs as usual, then each one's time as a ratio to GNU grep's in the same case.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // "BM_Name/<case>/..." : the first argument tells the case.
            const std::string name = run.benchmark_name();
            const auto slash = name.find('/');
            const bool caseSensitive = slash != std::string::npos && name[slash + 1] == '1';
            times_[caseSensitive].push_back({name, run.GetAdjustedRealTime()});
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nTime relative to GNU grep in the same run (below 1.00 is faster):\n");
        for (const bool caseSensitive : {true, false}) {
            const auto& runs = times_[caseSensitive];
            double grep = 0;
            for (const auto& [name, time] : runs) {
                if (name.starts_with("BM_GnuGrep/")) {
                    grep = time;
                }
            }
            if (grep <= 0) {
                continue;
            }
            std::printf("  %s\n", caseSensitive ? "case-sensitive" : "case-insensitive");
            for (const auto& [name, time] : runs) {
                std::printf("    %-44s %8.1f ms  %5.2f\n", name.c_str(), time, time / grep);
            }
        }
    }

private:
    std::map<bool, std::vector<std::pair<std::string, double>>> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    makeTree();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
