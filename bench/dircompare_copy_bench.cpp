// SPDX-License-Identifier: GPL-3.0-or-later
// Copying 1,000 files of 1 MB each through the comparison's CopyOneFile (the LZ copy
// service: an unnamed file beside the target, the kernel's copy, the source's time taken
// over, then its name) against `cp --preserve=timestamps -t TARGET FILES...` of the same
// files, measured in the same run. Each iteration times both, in alternating order, with
// the dirty pages written back first, so neither pays for the other's writes. The
// reported time is ours; "ratio" is ours / cp.
//
// BM_NewTargets copies into an emptied target directory. BM_ReplacedTargets copies over
// 1,000 existing targets: ours syncs each replaced file and its folder (so that a crash
// leaves the old or the new file), cp rewrites each target in place without a sync.
//
// The source files are made once under $QUILLBOX_BENCH_DIR (default
// /tmp/quillbox-dircompare-bench) and kept for later runs; run it once with the folder on
// tmpfs (/dev/shm) and once on the disk.

#include "dircompare/fileops.h"
#include "platform/core/filebytes.h"
#include "platform/core/lzcopy.h"
#include "platform/core/replacingfile.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int fileCount = 1000;
constexpr std::size_t fileSize = 1024 * 1024;

fs::path benchDir() {
    const char* dir = std::getenv("QUILLBOX_BENCH_DIR");
    return dir != nullptr && *dir != '\0' ? fs::path(dir)
                                          : fs::path("/tmp/quillbox-dircompare-bench");
}

fs::path sourceDir() {
    return benchDir() / "copy-source";
}
fs::path targetDir() {
    return benchDir() / "copy-target";
}

std::string fileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "unit%04d.dat", i);
    return name;
}

void makeSourceFiles() {
    fs::create_directories(sourceDir());
    std::string bytes(fileSize, '\0');
    std::uint32_t noise = 2463534242u;
    for (int i = 0; i < fileCount; ++i) {
        const fs::path path = sourceDir() / fileName(i);
        std::error_code ignored;
        if (fs::file_size(path, ignored) == fileSize) {
            continue;
        }
        for (char& byte : bytes) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            byte = static_cast<char>(noise);
        }
        try {
            qb::ReplacingFile file(path.string(), {0644, false});
            if (!qb::writeAll(file.fd(), bytes.data(), bytes.size())) {
                throw qb::ReplacingFile::Failure(qb::ReplacingFile::Step::Write, errno);
            }
            file.commit();
        } catch (const qb::ReplacingFile::Failure& failure) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(failure.error()));
            std::exit(1);
        }
    }
}

std::vector<std::string> sourcePaths() {
    std::vector<std::string> paths;
    for (int i = 0; i < fileCount; ++i) {
        paths.push_back((sourceDir() / fileName(i)).string());
    }
    return paths;
}

void runCp(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawnp cp");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cp failed\n");
        std::exit(1);
    }
}

// The target directory, empty or holding an older file of every name, with everything
// written so far on disk.
void prepareTarget(bool replacing) {
    std::error_code ignored;
    fs::remove_all(targetDir(), ignored);
    fs::create_directories(targetDir());
    if (replacing) {
        std::vector<std::string> arguments = {"cp", "-t", targetDir().string()};
        for (std::string& path : sourcePaths()) {
            arguments.push_back(std::move(path));
        }
        runCp(std::move(arguments));
    }
    ::sync();
}

class NoBoxes final : public qb::dircompare::OperationView {
public:
    void information(const std::string&) override {}
    void error(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::exit(1);
    }
    bool confirm(const std::string&) override { return true; }
    void startProgress(int) override {}
    void stepProgress() override {}
    void endProgress() override {}
};

double copyOurs() {
    const qb::LzCopyService copier;
    NoBoxes view;
    const std::string from = sourceDir().string() + "/";
    const std::string to = targetDir().string() + "/";
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < fileCount; ++i) {
        const std::string name = fileName(i);
        qb::dircompare::copyOneFile(copier, from + name, to + name, view);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double copyWithCp() {
    std::vector<std::string> arguments = {"cp", "--preserve=timestamps", "-t",
                                          targetDir().string()};
    for (std::string& path : sourcePaths()) {
        arguments.push_back(std::move(path));
    }
    const auto start = std::chrono::steady_clock::now();
    runCp(std::move(arguments));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void copyVsCp(benchmark::State& state, bool replacing) {
    makeSourceFiles();
    double ours = 0;
    double cp = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double mine = 0;
        double theirs = 0;
        if (oursFirst) {
            prepareTarget(replacing);
            mine = copyOurs();
            prepareTarget(replacing);
            theirs = copyWithCp();
        } else {
            prepareTarget(replacing);
            theirs = copyWithCp();
            prepareTarget(replacing);
            mine = copyOurs();
        }
        oursFirst = !oursFirst;
        ours += mine;
        cp += theirs;
        state.SetIterationTime(mine);
    }
    std::error_code ignored;
    fs::remove_all(targetDir(), ignored);
    state.counters["cp_ms"] = 1000 * cp / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / cp;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fileCount *
                            static_cast<std::int64_t>(fileSize));
}

void BM_NewTargets(benchmark::State& state) {
    copyVsCp(state, false);
}

void BM_ReplacedTargets(benchmark::State& state) {
    copyVsCp(state, true);
}

} // namespace

BENCHMARK(BM_NewTargets)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_ReplacedTargets)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

BENCHMARK_MAIN();
