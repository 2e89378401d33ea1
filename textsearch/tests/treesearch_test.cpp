// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/treesearch.h"

#include "platform/core/errors.h"
#include "testsupport/tempdir.h"
#include "textsearch/hitentry.h"
#include "textsearch/tests/referencewalk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qb::testing::TempDir;

// What the window is handed, in order, one line per result: the hit entries, "not opened"
// and "failed" lines, and the count at the end.
struct Recorder : qb::SearchDelivery {
    std::vector<std::string> lines;
    std::vector<std::string> hits;
    std::optional<std::size_t> count;
    std::string lastReading;

    void reading(const std::string& path) override { lastReading = path; }
    void hit(std::int64_t line, const std::string& path) override {
        hits.push_back(qb::hitEntry(line, path));
        lines.push_back(hits.back());
    }
    void cannotOpen(const std::string& path) override { lines.push_back("not opened " + path); }
    void tooComplex(const std::string& path) override { lines.push_back("too complex " + path); }
    void readFailed(const std::string& path, std::exception_ptr error) override {
        try {
            std::rethrow_exception(error);
        } catch (const qb::EInOutError& e) {
            lines.push_back("failed " + path + ": " + e.what());
        }
    }
    void finished(std::size_t hitCount) override {
        count = hitCount;
        lines.push_back(qb::foundStatus(hitCount));
    }
};

// The test's thread takes the window's part: it sleeps until the search wakes it, then
// takes what is ready.
class WindowThread {
public:
    std::function<void()> wake() {
        return [this] {
            const std::lock_guard lock(mutex_);
            woken_ = true;
            wakeUp_.notify_one();
        };
    }
    void runToEnd(qb::TreeSearch& search, qb::SearchDelivery& delivery) {
        while (!search.deliver(delivery)) {
            waitForWake();
        }
    }
    void waitForWake() {
        std::unique_lock lock(mutex_);
        wakeUp_.wait(lock, [&] { return woken_; });
        woken_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
};

Recorder search(const qb::SearchParameters& parameters, qb::TreeSearchOptions options = {}) {
    Recorder recorder;
    WindowThread window;
    qb::TreeSearch running(parameters, window.wake(), std::move(options));
    window.runToEnd(running, recorder);
    return recorder;
}

// The same lines from the one-thread walk.
struct ReferenceRecorder : qb::testing::GrepObserver {
    std::vector<std::string> lines;
    std::string reading_;
    std::function<void(const std::string&)> beforeOpen;
    void processMessages() override {}
    void status(const std::string&) override {}
    void reading(const std::string& path) override {
        reading_ = path;
        if (beforeOpen) {
            beforeOpen(path);
        }
    }
    void hit(std::int64_t line, const std::string& path) override {
        lines.push_back(qb::hitEntry(line, path));
    }
    void cannotOpen(const std::string& path) override { lines.push_back("not opened " + path); }
};

std::vector<std::string> referenceSearch(const qb::SearchParameters& parameters,
                                         std::function<void(const std::string&)> beforeOpen) {
    ReferenceRecorder recorder;
    recorder.beforeOpen = std::move(beforeOpen);
    qb::testing::GrepSearch walk(parameters, recorder);
    try {
        recorder.lines.push_back(qb::foundStatus(walk.run()));
    } catch (const qb::EInOutError& e) {
        recorder.lines.push_back("failed " + recorder.reading_ + ": " + e.what());
    }
    return recorder.lines;
}

qb::SearchParameters parameters(const std::string& directory, bool subDirs = true,
                                const std::string& mask = "*.*",
                                const std::string& expression = "hit") {
    return {expression, mask, directory, false, subDirs};
}

// The names of a directory in the order the listing returns them, which the walk keeps.
std::vector<std::string> listingOrder(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The threads of this process, from the kernel's list of its tasks.
std::size_t threadCount() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

class TreeSearchWalk : public ::testing::Test {
protected:
    TempDir tmp;
    std::string root = tmp.path() + "/src";
};

TEST_F(TreeSearchWalk, FilesOfADirectoryComeBeforeItsSubtreesDepthFirst) {
    tmp.write("src/a.pas", "x\r\nhit\r\n");
    tmp.write("src/b.pas", "no\r\n");
    tmp.write("src/c.pas", "HIT\r\n");
    tmp.write("src/lib/d.pas", "hit\r\n");
    tmp.write("src/lib/old/e.pas", "\r\n\r\nhit");
    tmp.write("src/next/f.pas", "hit\r\n");
    tmp.write("src/next/g.txt", "hit\r\n"); // outside the mask

    const std::map<std::string, std::string> lines = {{"a.pas", "Ligne 2 - "},
                                                      {"c.pas", "Ligne 1 - "},
                                                      {"d.pas", "Ligne 1 - "},
                                                      {"e.pas", "Ligne 3 - "},
                                                      {"f.pas", "Ligne 1 - "}};
    // Expected order from the listings themselves: files of a directory first, in listing
    // order, then each subdirectory's whole subtree, in listing order.
    std::vector<std::string> expected;
    std::function<void(const std::string&)> walk = [&](const std::string& dir) {
        const auto names = listingOrder(dir);
        for (const auto& name : names) {
            if (!fs::is_directory(dir + name) && lines.count(name)) {
                expected.push_back(lines.at(name) + dir + name);
            }
        }
        for (const auto& name : names) {
            if (fs::is_directory(dir + name)) {
                walk(dir + name + "/");
            }
        }
    };
    walk(root + "/");

    for (const unsigned workers : {1U, 3U}) {
        const Recorder recorder = search(parameters(root, true, "*.pas"), {workers, {}});
        EXPECT_EQ(recorder.hits, expected) << workers << " workers";
        EXPECT_EQ(recorder.count, 5U);
    }
}

TEST_F(TreeSearchWalk, WithoutSubdirectoriesOnlyTheDirectoryItself) {
    tmp.write("src/a.pas", "hit");
    tmp.write("src/lib/b.pas", "hit");
    EXPECT_EQ(search(parameters(root, false)).hits,
              std::vector<std::string>{"Ligne 1 - " + root + "/a.pas"});
}

TEST_F(TreeSearchWalk, HiddenEntriesSpecialFilesAndDirectoryLinksAreLeftOut) {
    tmp.write("src/seen.txt", "hit");
    tmp.write("src/.hidden.txt", "hit");
    tmp.write("src/.git/config", "hit");
    tmp.write("elsewhere/outside.txt", "hit");
    tmp.write("target.txt", "hit");
    fs::create_directory_symlink(tmp / "elsewhere", root + "/linkdir");
    fs::create_symlink(tmp / "target.txt", root + "/linkfile.txt");
    fs::create_symlink(tmp / "missing", root + "/dangling.txt");
    ASSERT_EQ(::mkfifo((root + "/pipe.txt").c_str(), 0600), 0);

    Recorder recorder = search(parameters(root, true, "*")); // a pipe opened would block
    std::sort(recorder.hits.begin(), recorder.hits.end());
    EXPECT_EQ(recorder.hits, (std::vector<std::string>{"Ligne 1 - " + root + "/linkfile.txt",
                                                       "Ligne 1 - " + root + "/seen.txt"}));
    EXPECT_EQ(recorder.lines.size(), 3U); // nothing reported as not opened
}

TEST_F(TreeSearchWalk, DirectoryWithOrWithoutFinalSlashGivesTheSamePaths) {
    tmp.write("src/a.pas", "hit");
    for (const std::string& dir : {root, root + "/"}) {
        EXPECT_EQ(search(parameters(dir)).hits,
                  std::vector<std::string>{"Ligne 1 - " + root + "/a.pas"});
    }
    EXPECT_EQ(qb::startPath("."), "./");
    EXPECT_EQ(qb::startPath("/"), "/");
}

// A file gone before it is opened is reported in its place and the search goes on; a file
// that opens but cannot be read ends the search there, and what workers found behind it
// is never handed over.
TEST_F(TreeSearchWalk, UnopenedFilesAreReportedInPlaceAndAReadErrorEndsTheSearch) {
    for (int i = 0; i < 300; ++i) {
        tmp.write("src/f" + std::to_string(i) + ".txt", "hit");
        tmp.write("src/sub/g" + std::to_string(i) + ".txt", "hit");
    }
    const auto order = listingOrder(root);
    std::vector<std::string> files;
    for (const auto& name : order) {
        if (name != "sub") {
            files.push_back(root + "/" + name);
        }
    }
    const std::string gone = files[1];
    const std::string broken = files[200];
    const auto faults = [&](const std::string& path) {
        if (path == gone) {
            fs::remove(path);
        } else if (path == broken) {
            fs::remove(path);
            // Opens, and fails its first read: a process's memory read where nothing is
            // mapped.
            fs::create_symlink("/proc/self/mem", path);
        }
    };
    for (const unsigned workers : {1U, 8U}) {
        tmp.write(gone.substr(tmp.path().size() + 1), "hit");
        fs::remove_all(broken);
        tmp.write(broken.substr(tmp.path().size() + 1), "hit");
        const Recorder recorder = search(parameters(root), {workers, faults});
        std::vector<std::string> expected = {"Ligne 1 - " + files[0], "not opened " + gone};
        for (std::size_t i = 2; i < 200; ++i) {
            expected.push_back("Ligne 1 - " + files[i]);
        }
        expected.push_back("failed " + broken + ": " + qb::EInOutError::fromErrno(EIO).what());
        EXPECT_EQ(recorder.lines, expected) << workers << " workers";
        EXPECT_EQ(recorder.lastReading, broken); // the status line keeps the failed file
    }
}

// A pipe put in place of a file since the listing is passed over like the special files the
// listing leaves out: never read (with a writer holding it open, a read would wait for its
// bytes), neither a hit nor a failure.
TEST_F(TreeSearchWalk, APipePutInPlaceOfAFileSinceTheListingIsPassedOver) {
    tmp.write("src/a.txt", "hit");
    tmp.write("src/b.txt", "hit");
    tmp.write("src/c.txt", "hit");
    const auto order = listingOrder(root);
    const std::string pipe = root + "/" + order[1];
    int writer = -1;
    const auto faults = [&](const std::string& path) {
        if (path == pipe) {
            fs::remove(path);
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(writer, 0);
        }
    };
    const Recorder recorder = search(parameters(root), {1, faults});
    ::close(writer);
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{"Ligne 1 - " + root + "/" + order[0],
                                        "Ligne 1 - " + root + "/" + order[2], "Trouvés : 2"}));
}

// Random trees with everything a walk meets, searched by the one-thread walk and by the
// workers: the same lines in the same order.
class RandomTree {
public:
    RandomTree(const std::string& root, unsigned seed) : root_(root), random_(seed) {
        fs::create_directories(root_);
        fill(root_, 0);
    }

private:
    std::string content() {
        static const char* const pieces[] = {"hit", "HiT",  "x",         "begin", "\r\n", "\r",
                                             "\n",  "\x1A", "\xE9t\xE9", " ",     "hi",   "t"};
        std::string text;
        const int count = pick(0, 40);
        for (int i = 0; i < count; ++i) {
            if (pick(0, 30) == 0) {
                text += std::string(static_cast<std::size_t>(pick(240, 300)), 'y');
            }
            text += pieces[pick(0, std::size(pieces) - 1)];
        }
        return text;
    }
    std::string name(const char* stem) {
        std::string n = (pick(0, 8) == 0 ? "." : "") + std::string(stem) + std::to_string(next_++);
        return n + (pick(0, 3) == 0 ? ".pas" : ".txt");
    }
    void fill(const std::string& dir, int depth) {
        const int files = pick(0, 12);
        for (int i = 0; i < files; ++i) {
            const std::string path = dir + "/" + name("f");
            std::ofstream(path, std::ios::binary) << content();
            if (pick(0, 10) == 0) {
                ::chmod(path.c_str(), 0); // unreadable, unless the tests run as root
            }
        }
        if (pick(0, 4) == 0) {
            ::mkfifo((dir + "/" + name("pipe")).c_str(), 0600);
        }
        if (pick(0, 4) == 0) {
            fs::create_symlink(root_ + "/" + "missing", dir + "/" + name("dangling"));
        }
        if (pick(0, 3) == 0 && !made_.empty()) {
            fs::create_symlink(made_[static_cast<std::size_t>(pick(0, made_.size() - 1))],
                               dir + "/" + name("link"));
        }
        if (depth < 3) {
            const int dirs = pick(0, depth == 0 ? 5 : 3);
            for (int i = 0; i < dirs; ++i) {
                const std::string sub = dir + "/" + name("d");
                fs::create_directory(sub);
                made_.push_back(sub);
                fill(sub, depth + 1);
            }
        }
        // Links point at directories and at files no fault ever touches, so that a fault
        // in one place never changes what another place holds.
        if (pick(0, 3) == 0) {
            const std::string target = dir + "/" + name("t");
            std::ofstream(target, std::ios::binary) << content();
            made_.push_back(target);
        }
    }
    int pick(std::size_t low, std::size_t high) {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(low, high)(random_));
    }

    std::string root_;
    std::mt19937 random_;
    std::vector<std::string> made_;
    int next_ = 0;
};

TEST(TreeSearchDifferential, RandomTreesGiveTheLinesOfTheOneThreadWalk) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        const bool caseSensitive = seed % 2 == 0;
        const std::string mask = seed % 3 == 0 ? "*.pas" : "*";
        // Some files vanish before they are opened; in a third of the trees one cannot be
        // read, which ends the search.
        const auto faults = [seed](const std::string& path) {
            const std::string name = path.substr(path.rfind('/') + 1);
            const auto h = std::hash<std::string>()(name);
            if (name.front() != 'f') {
                return;
            }
            if (h % 17 == 0) {
                fs::remove(path);
            } else if (seed % 3 == 1 && h % 29 == 0) {
                fs::remove(path);
                fs::create_directory(path);
            }
        };
        std::vector<std::string> expected;
        const TempDir tmp;
        const std::string root = tmp.path() + "/tree";
        for (const unsigned workers : {0U, 1U, 2U, 8U}) {
            // The same tree afresh for each walk, as the faults change it.
            fs::remove_all(root);
            RandomTree tree(root, seed);
            const qb::SearchParameters p{"hit", mask, root, caseSensitive, true};
            if (workers == 0) {
                expected = referenceSearch(p, faults);
                continue;
            }
            const Recorder recorder = search(p, {workers, faults});
            ASSERT_EQ(recorder.lines, expected) << "seed " << seed << ", " << workers << " workers";
        }
    }
}

// While the window waits for the first file, the other worker searches only so far ahead
// (its bound, and the rest of the task it holds), then waits; the walk goes on in full
// once the first file is done.
TEST_F(TreeSearchWalk, WorkersRunAheadOfTheWindowOnlySoFar) {
    constexpr int directories = 10;
    constexpr int filesEach = 40;
    tmp.write("src/first.txt", "hit");
    for (int d = 0; d < directories; ++d) {
        for (int f = 0; f < filesEach; ++f) {
            tmp.write("src/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "x");
        }
    }
    constexpr std::size_t ahead = 50;
    // The held first file, the bound, and one more directory's task.
    constexpr int mostOpened = 1 + static_cast<int>(ahead) + filesEach;
    std::latch release(1);
    std::latch waitedOrOvershot(1);
    std::atomic<bool> signalled{false};
    const auto signal = [&] {
        if (!signalled.exchange(true)) {
            waitedOrOvershot.count_down();
        }
    };
    std::atomic<int> opened{0};
    qb::TreeSearchOptions options{2, [&](const std::string& path) {
                                      if (++opened > mostOpened) {
                                          signal(); // the bound failed: end the wait below
                                      }
                                      if (path.ends_with("/first.txt")) {
                                          release.wait();
                                      }
                                  }};
    options.filesAhead = ahead;
    options.heldBack = signal;

    WindowThread window;
    Recorder recorder;
    qb::TreeSearch running(parameters(root), window.wake(), options);
    waitedOrOvershot.wait();
    EXPECT_LE(opened.load(), mostOpened);
    release.count_down();
    window.runToEnd(running, recorder);
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{"Ligne 1 - " + root + "/first.txt", qb::foundStatus(1)}));
    EXPECT_EQ(opened.load(), 1 + directories * filesEach);
}

TEST_F(TreeSearchWalk, StoppingMidTreeHandsNothingMoreAndLeavesNoThread) {
    for (int d = 0; d < 8; ++d) {
        for (int f = 0; f < 20; ++f) {
            tmp.write("src/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "hit");
        }
    }
    // A thread started and joined first: a runtime that starts a helper thread of its own
    // with the first thread (ThreadSanitizer does) has it counted here.
    std::thread([] {}).join();
    const std::size_t before = threadCount();
    // From the 30th file on, every worker that opens a file is held inside it.
    constexpr int heldFrom = 30;
    std::latch reached(1);
    std::latch release(1);
    std::atomic<int> opened{0};
    const auto hold = [&](const std::string&) {
        const int number = ++opened;
        if (number == heldFrom) {
            reached.count_down();
        }
        if (number >= heldFrom) {
            release.wait();
        }
    };
    WindowThread window;
    Recorder recorder;
    {
        qb::TreeSearch running(parameters(root), window.wake(), {8, hold});
        EXPECT_EQ(running.workers(), 8U);
        reached.wait();
        EXPECT_EQ(threadCount(), before + 8 + 1); // the workers and the one that wakes the window
        running.stop();                           // returns with a worker still inside a file
        EXPECT_TRUE(running.deliver(recorder));
        release.count_down();
    } // joined here
    EXPECT_EQ(threadCount(), before);
    EXPECT_TRUE(recorder.lines.empty());
    // Once stopped, no worker opens another file: each was held in one at most.
    EXPECT_LE(opened.load(), heldFrom + 7);
}

} // namespace
