// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and matching two directories of 100,000 files each (a source tree and its copy,
// one file in ten changed since, a few hundred on one side only), with the page cache
// warm, against `find DIR -maxdepth 1 -type f -printf '%f %s %T@\n'` on both directories,
// its output read to the end, measured in the same run:
//
//   core:   loadDirectory on both sides and the all-files merge into the grid's cells;
//   window: the comparison window's LoadDir for both sides, which also rebuilds the shown
//           grid and lays the window out;
//   scroll: one page of the grid drawn at a random place among the 100,000 rows.
//
// The directories are made once under $QUILLBOX_BENCH_DIR (default
// /tmp/quillbox-dircompare-bench) and kept for later runs.

#include "dircompare/comparisongrid.h"
#include "dircompare/loading.h"
#include "dircompare/matching.h"
#include "dircompare/window/directorychooser.h"
#include "dircompare/window/fWMatch.h"
#include "dircompare/window/stringgrid.h"
#include "platform/core/filebytes.h"
#include "platform/core/replacingfile.h"
#include "platform/ui/scripteddialogs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qb::dircompare::Comparison;
using qb::dircompare::EntryList;

constexpr int filesPerSide = 100000;

fs::path benchDir() {
    const char* dir = std::getenv("QUILLBOX_BENCH_DIR");
    return dir != nullptr && *dir != '\0' ? fs::path(dir)
                                          : fs::path("/tmp/quillbox-dircompare-bench");
}

fs::path sourceDir() {
    return benchDir() / "source";
}
fs::path targetDir() {
    return benchDir() / "target";
}

void writeFile(const fs::path& path, std::size_t size, std::time_t mtime) {
    static const std::string bytes(4096, 'x');
    try {
        qb::ReplacingFile file(path.string(), {0644, false});
        if (!qb::writeAll(file.fd(), bytes.data(), std::min(size, bytes.size()))) {
            throw qb::ReplacingFile::Failure(qb::ReplacingFile::Step::Write, errno);
        }
        file.setModificationTime({mtime, 0});
        file.commit();
    } catch (const qb::ReplacingFile::Failure&) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// Makes both directories unless complete ones are there already.
void makeDirectories() {
    const fs::path done = benchDir() / "complete";
    if (fs::exists(done)) {
        return;
    }
    fs::remove_all(benchDir());
    fs::create_directories(sourceDir());
    fs::create_directories(targetDir());
    std::mt19937 random(7);
    const std::time_t base = 1700000000;
    static const char* const extensions[] = {".pas", ".dfm", ".dcu", ".res", ".txt", ".BAK"};
    for (int i = 0; i < filesPerSide; ++i) {
        const std::string name = (i % 3 == 0 ? "Unit" : "module_") +
                                 std::to_string(i * 7919 % 1000003) + extensions[i % 6];
        const std::size_t size = random() % 4000;
        const std::time_t mtime = base + static_cast<std::time_t>(random() % 50000000);
        if (i % 400 != 1) {
            writeFile(sourceDir() / name, size, mtime);
        }
        if (i % 400 != 2) {
            writeFile(targetDir() / name, size, i % 10 == 0 ? mtime + 3600 : mtime);
        }
    }
    std::ofstream(done) << "ok\n";
}

// Runs find on one directory and reads its output to the end; returns the lines read.
std::size_t runFind(const fs::path& dir) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::string dirText = dir.string();
    char find[] = "find";
    char maxDepth[] = "-maxdepth";
    char one[] = "1";
    char type[] = "-type";
    char file[] = "f";
    char printf[] = "-printf";
    char format[] = "%f %s %T@\\n";
    char* argv[] = {find, dirText.data(), maxDepth, one, type, file, printf, format, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
        std::perror("posix_spawnp find");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::size_t lines = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        lines += static_cast<std::size_t>(std::count(buffer, buffer + got, '\n'));
    }
    ::close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return lines;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string pattern(const fs::path& dir) {
    return dir.string() + "/*.*";
}

void BM_Find(benchmark::State& state) {
    makeDirectories();
    for (auto _ : state) {
        benchmark::DoNotOptimize(runFind(sourceDir()) + runFind(targetDir()));
    }
}

void BM_CoreLoadAndMatch(benchmark::State& state) {
    makeDirectories();
    Comparison grid;
    for (auto _ : state) {
        EntryList source;
        EntryList target;
        qb::dircompare::loadDirectory(pattern(sourceDir()), source);
        qb::dircompare::loadDirectory(pattern(targetDir()), target);
        const auto counts =
            qb::dircompare::matchInto(qb::dircompare::MatchMode::AllFiles, source, target, grid);
        benchmark::DoNotOptimize(counts);
    }
    state.counters["rows"] = grid.rowCount();
}

class NoChooser final : public qb::dircompare::DirectoryChooser {
public:
    QString directory() const override { return {}; }
    void setDirectory(const QString&) override {}
    QString fileMask() const override { return {}; }
    void setFileMask(const QString&) override {}
    bool showModal() override { return false; }
};

struct Window {
    NoChooser chooser;
    qb::ScriptedDialogs dialogs;
    TFormWMatch form{chooser, dialogs};
    Window() {
        form.show();
        QCoreApplication::processEvents();
    }
    void loadBoth() {
        form.comparison.source.setPattern(pattern(sourceDir()));
        form.comparison.source.list.clear();
        form.LoadDir(form.comparison.source);
        form.comparison.target.setPattern(pattern(targetDir()));
        form.comparison.target.list.clear();
        form.LoadDir(form.comparison.target);
    }
};

// The window's LoadDir on both sides against find on both, timed in each iteration; the
// reported time is the window's, the ratio ours / find.
void BM_WindowLoadDirVsFind(benchmark::State& state) {
    makeDirectories();
    Window window;
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(runFind(sourceDir()) + runFind(targetDir()));
        const auto middle = std::chrono::steady_clock::now();
        window.loadBoth();
        const auto end = std::chrono::steady_clock::now();
        reference += seconds(middle - start);
        ours += seconds(end - middle);
        state.SetIterationTime(seconds(end - middle));
    }
    state.counters["find_ms"] = 1000 * reference / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / reference;
    state.counters["rows"] = window.form.StringGrid1->rowCount();
}

// One page of the grid drawn at a random place, as scrolling draws it.
void BM_GridScrollPage(benchmark::State& state) {
    makeDirectories();
    Window window;
    window.loadBoth();
    qb::dircompare::TStringGrid& grid = *window.form.StringGrid1;
    QImage page(grid.viewport()->size(), QImage::Format_RGB32);
    std::mt19937 random(3);
    for (auto _ : state) {
        grid.verticalScrollBar()->setValue(static_cast<int>(random() % grid.rowCount()));
        QPainter painter(&page);
        grid.viewport()->render(&painter);
    }
    state.counters["rows"] = grid.rowCount();
}

} // namespace

BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoreLoadAndMatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowLoadDirVsFind)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_GridScrollPage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
