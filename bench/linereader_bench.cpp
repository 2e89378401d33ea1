// SPDX-License-Identifier: GPL-3.0-or-later
// Measures TextLineReader over 200 MB of text lines (lengths 0 to 300 bytes, LF and CR LF
// ends mixed) against a plain read() + memchr('\n') split of the same file, and prints the
// reader's time as a multiple of the split's. The file is written once, to $TMPDIR or
// /tmp, and removed at the end; both runs read it from the page cache.

#include "platform/core/filebytes.h"
#include "platform/core/linereader.h"
#include "platform/core/readablefile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t fileBytes = 200u * 1000u * 1000u;
constexpr std::size_t block = 64 * 1024;

class TextFile {
public:
    TextFile() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qblines.XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            throw std::runtime_error("cannot create the text file");
        }
        path_ = pattern;
        std::string chunk;
        chunk.reserve(block + 512);
        std::uint64_t state = 0x9E3779B97F4A7C15u; // fixed seed: the same file every run
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        std::size_t written = 0;
        while (written < fileBytes) {
            chunk.clear();
            while (chunk.size() < block) {
                const std::uint64_t r = next();
                const std::size_t length = r % 301;
                for (std::size_t i = 0; i < length; ++i) {
                    chunk += static_cast<char>(' ' + (r >> (i % 56)) % 95);
                }
                chunk += (r >> 60) & 1 ? "\r\n" : "\n";
            }
            if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
                ::close(fd);
                throw std::runtime_error("cannot write the text file");
            }
            written += chunk.size();
        }
        ::close(fd);
        size_ = written;
    }
    ~TextFile() { ::unlink(path_.c_str()); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    const std::string& path() const { return path_; }
    std::size_t size() const { return size_; }

private:
    std::string path_;
    std::size_t size_ = 0;
};

const TextFile& textFile() {
    static const TextFile file;
    return file;
}

void BM_TextLineReader(benchmark::State& state) {
    const TextFile& file = textFile();
    std::string line;
    std::size_t lines = 0;
    for (auto _ : state) {
        qb::TextLineReader reader(file.path());
        while (reader.readLine(line)) {
            benchmark::DoNotOptimize(line.data());
            ++lines;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

// The reference: lines handed out as views into the block, a line cut by a block end
// carried over in a string.
void BM_PlainSplit(benchmark::State& state) {
    const TextFile& file = textFile();
    std::vector<char> buffer(block);
    std::string carry;
    std::size_t lines = 0;
    for (auto _ : state) {
        const qb::ReadableFile in = qb::openForReading(file.path());
        ssize_t n;
        while ((n = qb::readAll(in.fd.get(), buffer.data(), buffer.size())) > 0) {
            const char* p = buffer.data();
            const char* end = p + n;
            while (p < end) {
                const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
                if (lf == nullptr) {
                    carry.append(p, end);
                    break;
                }
                if (carry.empty()) {
                    benchmark::DoNotOptimize(std::string_view(p, lf - p).data());
                } else {
                    carry.append(p, lf);
                    benchmark::DoNotOptimize(carry.data());
                    carry.clear();
                }
                ++lines;
                p = lf + 1;
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_TextLineReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the speed of each run so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) {
                speed_[run.benchmark_name()] = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // With --benchmark_repetitions the medians are compared, else the single runs.
    void printRatio() const {
        for (const char* suffix : {"_median", ""}) {
            const auto reader = speed_.find(std::string("BM_TextLineReader/real_time") + suffix);
            const auto plain = speed_.find(std::string("BM_PlainSplit/real_time") + suffix);
            if (reader != speed_.end() && plain != speed_.end() && reader->second > 0) {
                std::printf("TextLineReader takes %.2fx the time of the plain split (goal: "
                            "1.5x or less)\n",
                            plain->second / reader->second);
                return;
            }
        }
    }

private:
    std::map<std::string, double> speed_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
