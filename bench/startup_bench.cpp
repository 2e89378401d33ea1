// SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the toolbox, which only hands over to the running copy, against a
// process that loads the same Qt libraries and does the same socket exchange and nothing
// else (startup_reference). A first copy runs on the offscreen platform under a private
// runtime folder; each iteration then starts both programs as fresh processes, in
// alternating order. The reported time is the toolbox's; "ratio" is the median of the
// toolbox's runs over the median of the reference's. QUILLBOX_BENCH_PROGRAM names another
// build of the toolbox to measure (an older one, say) against the same running copy.
#include "bench/processrun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* measuredProgram() {
    const char* other = std::getenv("QUILLBOX_BENCH_PROGRAM");
    return other != nullptr && *other != '\0' ? other : QUILLBOX_PATH;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The running copy the second starts hand over to, ended with the benchmark.
class RunningCopy {
public:
    RunningCopy() {
        std::string pattern = (fs::temp_directory_path() / "quillbox-startup-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        runtime_ = pattern;
        ::chmod(runtime_.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        ::setenv("QUILLBOX_INSTANCE", "startup-bench", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char* argv[] = {const_cast<char*>(QUILLBOX_PATH), nullptr};
        if (posix_spawn(&pid_, QUILLBOX_PATH, nullptr, nullptr, argv, environ) != 0) {
            std::abort();
        }
        // Ready once a start is answered: the socket exists only after the windows are made.
        while (!fs::exists(socketPath())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RunningCopy() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::error_code ignored;
        fs::remove_all(runtime_, ignored);
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    std::string socketPath() const { return runtime_ + "/startup-bench.socket"; }

private:
    std::string runtime_;
    pid_t pid_ = 0;
};

void BM_SecondStartVsReference(benchmark::State& state) {
    RunningCopy running;
    std::vector<double> ours;
    std::vector<double> reference;
    bool oursFirst = true;
    for (auto _ : state) {
        double mine = 0;
        double floor = 0;
        if (oursFirst) {
            mine = qb::bench::runTimed({measuredProgram()});
            floor = qb::bench::runTimed({REFERENCE_PATH, running.socketPath()});
        } else {
            floor = qb::bench::runTimed({REFERENCE_PATH, running.socketPath()});
            mine = qb::bench::runTimed({measuredProgram()});
        }
        oursFirst = !oursFirst;
        ours.push_back(mine);
        reference.push_back(floor);
        state.SetIterationTime(mine);
    }
    state.counters["ours_median_ms"] = 1000 * median(ours);
    state.counters["reference_median_ms"] = 1000 * median(reference);
    state.counters["ratio"] = median(ours) / median(reference);
}

} // namespace

BENCHMARK(BM_SecondStartVsReference)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

BENCHMARK_MAIN();
