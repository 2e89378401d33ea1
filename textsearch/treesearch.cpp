// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/treesearch.h"

#include "platform/core/directorylisting.h"
#include "platform/core/dosmask.h"
#include "platform/core/errors.h"
#include "platform/core/readablefile.h"
#include "platform/core/uniquefd.h"
#include "platform/core/workerpool.h"
#include "textsearch/expressionscanner.h"
#include "textsearch/regexscanner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

namespace qb {

namespace {

// A directory with more matching files than this is searched by several tasks.
constexpr std::size_t filesPerTask = 128;
// The window is woken for what it can take at most this often: waking it for every small
// file would cost more than searching the file.
constexpr std::chrono::nanoseconds wakeInterval = std::chrono::milliseconds(1);
// The file the status line shows moves on at most this often.
constexpr std::chrono::milliseconds progressInterval{10};

// A place in walk order: the child indices from the start directory down. A directory's
// children are its runs of files first, then its subdirectories, so comparing these paths
// (a path before its own extensions) is comparing places in the walk.
using WalkKey = std::vector<std::uint32_t>;

struct Result {
    enum class Kind { Hit, CannotOpen, TooComplex, ReadFailed };
    std::size_t file; // index into the run's names
    Kind kind;
    std::int64_t line = 0;
    std::exception_ptr error;
};

// One task and the place of its results in the merge: a directory (listed by its task)
// or a run of the files of one directory (searched by its task).
struct Node {
    bool isFiles = false;
    WalkKey key;
    std::string directory; // ends with "/"
    bool done = false;     // listed, or every file of the run searched
    // A directory, once listed: its runs of files, then its subdirectories.
    std::vector<std::unique_ptr<Node>> children;
    std::size_t visiting = 0; // the child the window's cursor is in
    // A run of files.
    std::vector<std::string> names;
    std::size_t searched = 0; // files searched so far
    std::size_t passed = 0;   // files the cursor has moved past
    std::deque<Result> results;
};

// A result taken from the merge, with its file's path.
struct Ready {
    Result result;
    std::string path;
};

// The results taken from the merge at a time: the window handles them without the lock.
constexpr std::size_t batchSize = 256;

struct LaterInWalk {
    bool operator()(const Node* a, const Node* b) const { return a->key > b->key; }
};

} // namespace

struct TreeSearch::State {
    State(SearchParameters p, std::function<void()> w, TreeSearchOptions o)
        : parameters(std::move(p)), wake(std::move(w)), options(std::move(o)) {}

    const SearchParameters parameters;
    const std::function<void()> wake;
    const TreeSearchOptions options;

    std::atomic<bool> stopped{false};
    std::atomic<bool> wakePosted{false};
    std::atomic<bool> wakeDeferred{false};
    std::atomic<std::int64_t> lastWake{0};
    std::mutex wakerMutex;
    std::condition_variable_any wakerCalled;

    std::mutex mutex;
    std::condition_variable_any workToDo;
    // Guarded by mutex:
    std::unique_ptr<Node> root;
    std::priority_queue<Node*, std::vector<Node*>, LaterInWalk> tasks;
    std::size_t running = 0;
    std::size_t searchedAhead = 0; // files searched that the cursor has not passed
    // The task the window's cursor waits for; read without the mutex by workers deciding
    // whether to publish their progress.
    std::atomic<const Node*> cursorWaits{nullptr};
    std::size_t waitingWorkers = 0;
    // The window's cursor: the directories from the root down to the one it is in.
    std::vector<Node*> cursor;

    // A worker published something the window's cursor waits for. The window is woken at
    // once unless it was woken a moment ago; then the waker wakes it once for everything
    // that comes meanwhile, also when the worker then sits in a slow read.
    void resultsReady() {
        const std::int64_t now = steadyNow();
        if (now - lastWake.load(std::memory_order_relaxed) >= wakeInterval.count()) {
            lastWake.store(now, std::memory_order_relaxed);
            wakeWindow();
        } else if (!wakeDeferred.exchange(true)) {
            const std::lock_guard lock(wakerMutex);
            wakerCalled.notify_one();
        }
    }

    void waker(const std::stop_token& stopToken) {
        std::unique_lock lock(wakerMutex);
        for (;;) {
            if (!wakerCalled.wait(lock, stopToken, [&] { return wakeDeferred.load(); })) {
                return;
            }
            wakerCalled.wait_for(lock, stopToken, wakeInterval, [] { return false; });
            if (stopToken.stop_requested()) {
                return;
            }
            wakeDeferred = false;
            lastWake.store(steadyNow(), std::memory_order_relaxed);
            wakeWindow();
        }
    }

    static std::int64_t steadyNow() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void wakeWindow() {
        if (!stopped.load(std::memory_order_relaxed) && !wakePosted.exchange(true)) {
            wake();
        }
    }

    void work(std::stop_token stopToken);
    // Lists the directory's task and queues its children; returns the first run of files,
    // which the same task searches next, or null.
    Node* listDirectory(Node& node, std::stop_token stopToken);
    void searchFiles(Node& run, ExpressionScanner* scanner, RegexScanner* regex,
                     const std::stop_token& stopToken);
    // With the mutex held: moves the window's cursor over what is done, gathering the
    // results it passes (up to a batch). True when the whole walk is handed over; else
    // `nextFile` is the file the cursor waits for, when it waits for one.
    bool advance(std::vector<Ready>& batch, std::string& nextFile);
    // With the mutex held: the next task a worker may take, or null when it must wait.
    bool mayTake() const {
        return !tasks.empty() && (searchedAhead < options.filesAhead || tasks.top() == cursorWaits);
    }
};

void TreeSearch::State::work(std::stop_token stopToken) {
    // One of the two, made once per worker.
    std::unique_ptr<ExpressionScanner> scanner;
    std::unique_ptr<RegexScanner> regex;
    if (parameters.regularExpression) {
        regex = std::make_unique<RegexScanner>(parameters.expression, parameters.caseSensitive);
    } else {
        scanner =
            std::make_unique<ExpressionScanner>(parameters.expression, parameters.caseSensitive);
    }
    for (;;) {
        Node* task = nullptr;
        {
            std::unique_lock lock(mutex);
            if (options.heldBack && !stopped && !tasks.empty() && !mayTake()) {
                lock.unlock();
                options.heldBack();
                lock.lock();
            }
            ++waitingWorkers;
            workToDo.wait(lock, stopToken,
                          [&] { return stopped || mayTake() || (tasks.empty() && running == 0); });
            --waitingWorkers;
            if (stopToken.stop_requested() || stopped || !mayTake()) {
                // Stopped, or the walk is complete: wake the others so they end too.
                workToDo.notify_all();
                return;
            }
            task = tasks.top();
            tasks.pop();
            ++running;
        }
        if (task->isFiles) {
            searchFiles(*task, scanner.get(), regex.get(), stopToken);
        } else {
            // The first run of files is searched by the task that listed them.
            if (Node* first = listDirectory(*task, stopToken)) {
                searchFiles(*first, scanner.get(), regex.get(), stopToken);
            }
        }
        {
            const std::lock_guard lock(mutex);
            --running;
            if (running == 0 && tasks.empty()) {
                workToDo.notify_all();
            }
        }
    }
}

Node* TreeSearch::State::listDirectory(Node& node, std::stop_token stopToken) {
    std::vector<ListedEntry> entries;
    // A directory that cannot be listed holds nothing to search.
    qb::listDirectory(node.directory, entries);
    std::vector<std::string> files;
    std::vector<std::string> subdirectories;
    for (ListedEntry& entry : entries) {
        if (entry.kind == EntryKind::File) {
            if (matchesDosMask(entry.name, parameters.fileMask)) {
                files.push_back(std::move(entry.name));
            }
        } else if (entry.kind == EntryKind::Directory && parameters.subDirs) {
            subdirectories.push_back(std::move(entry.name));
        }
    }

    std::vector<std::unique_ptr<Node>> children;
    bool wakeNow = false;
    for (std::size_t start = 0; start < files.size(); start += filesPerTask) {
        auto run = std::make_unique<Node>();
        run->isFiles = true;
        run->directory = node.directory;
        const std::size_t end = std::min(files.size(), start + filesPerTask);
        run->names.assign(
            std::make_move_iterator(files.begin() + static_cast<std::ptrdiff_t>(start)),
            std::make_move_iterator(files.begin() + static_cast<std::ptrdiff_t>(end)));
        children.push_back(std::move(run));
    }
    for (const std::string& name : subdirectories) {
        auto directory = std::make_unique<Node>();
        directory->directory = node.directory + name + '/';
        children.push_back(std::move(directory));
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->key = node.key;
        children[i]->key.push_back(static_cast<std::uint32_t>(i));
    }
    Node* kept = nullptr;
    {
        const std::lock_guard lock(mutex);
        if (stopToken.stop_requested() || stopped) {
            return nullptr;
        }
        node.children = std::move(children);
        // Once done, the window may pass an empty directory and free it: nothing below
        // touches the node.
        node.done = true;
        if (!node.children.empty() && node.children.front()->isFiles) {
            kept = node.children.front().get();
        }
        for (const auto& child : node.children) {
            if (child.get() != kept) {
                tasks.push(child.get());
            }
        }
        workToDo.notify_all();
        wakeNow = cursorWaits.load() == &node;
    }
    if (wakeNow) {
        resultsReady();
    }
    // The kept run is not done, so neither it nor this directory can be freed before it is
    // searched.
    return kept;
}

void TreeSearch::State::searchFiles(Node& run, ExpressionScanner* scanner, RegexScanner* regex,
                                    const std::stop_token& stopToken) {
    std::string path;
    std::chrono::steady_clock::time_point lastProgress;
    // Once the run is done the window may free it: the loop must not read it again.
    const std::size_t count = run.names.size();
    // The files are opened from their directory, opened once for the run: opening each by
    // its whole path would look the directories up again for every file. A directory that
    // cannot be opened any more leaves every file to fail as if opened by its path.
    const UniqueFd directory(
        ::open(run.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_PATH));
    for (std::size_t i = 0; i < count; ++i) {
        if (stopToken.stop_requested() || stopped.load(std::memory_order_relaxed)) {
            return;
        }
        path.assign(run.directory).append(run.names[i]);
        if (options.beforeOpen) {
            options.beforeOpen(path);
        }
        std::optional<Result> result;
        {
            // Not blocking: a file replaced by a pipe since the listing must not stop the
            // search.
            const ReadableFile file = directory.valid()
                                          ? openForReadingAt(directory.get(), run.names[i].c_str())
                                          : openForReading(path);
            if (!file.opened()) {
                result = Result{i, Result::Kind::CannotOpen, 0, nullptr};
            } else if (file.isFile()) {
                // A pipe or a device put in place of a file since the listing is passed
                // over, as the listing passes over every special file.
                try {
                    if (const std::int64_t line = scanner != nullptr
                                                      ? scanner->firstMatchingLine(file.fd.get())
                                                      : regex->firstMatchingLine(file.fd.get());
                        line != 0) {
                        result = Result{i, Result::Kind::Hit, line, nullptr};
                    }
                } catch (const PatternTooComplex&) {
                    result = Result{i, Result::Kind::TooComplex, 0, nullptr};
                } catch (const EInOutError&) {
                    result = Result{i, Result::Kind::ReadFailed, 0, std::current_exception()};
                }
            }
        }
        const bool failed = result && result->kind == Result::Kind::ReadFailed;
        const bool last = failed || i + 1 == count;
        // A result is published at once; the mere progress of the run at its end, and now
        // and then while the window waits for the run (the status line shows it).
        bool publish = last || result.has_value();
        if (!publish && cursorWaits.load(std::memory_order_relaxed) == &run) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastProgress >= progressInterval) {
                lastProgress = now;
                publish = true;
            }
        }
        if (!publish) {
            continue;
        }
        bool wakeNow = false;
        {
            const std::lock_guard lock(mutex);
            if (result) {
                run.results.push_back(std::move(*result));
            }
            searchedAhead += i + 1 - run.searched;
            run.searched = i + 1;
            // The search ends at a read error: the rest of the run is never searched.
            run.done = last;
            wakeNow = cursorWaits.load() == &run;
        }
        if (wakeNow) {
            resultsReady();
        }
        if (last) {
            return;
        }
    }
}

bool TreeSearch::State::advance(std::vector<Ready>& batch, std::string& nextFile) {
    while (batch.size() < batchSize) {
        if (cursor.empty()) {
            return true;
        }
        Node* directory = cursor.back();
        if (!directory->done) {
            cursorWaits = directory;
            return false;
        }
        if (directory->visiting == directory->children.size()) {
            cursor.pop_back();
            if (!cursor.empty()) {
                Node* parent = cursor.back();
                parent->children[parent->visiting].reset(); // handed over whole
                ++parent->visiting;
            }
            continue;
        }
        Node* child = directory->children[directory->visiting].get();
        if (!child->isFiles) {
            cursor.push_back(child);
            continue;
        }
        while (!child->results.empty() && batch.size() < batchSize) {
            Result& result = child->results.front();
            searchedAhead -= result.file + 1 - child->passed;
            child->passed = result.file + 1;
            std::string path = child->directory + child->names[result.file];
            const bool failed = result.kind == Result::Kind::ReadFailed;
            batch.push_back({std::move(result), std::move(path)});
            child->results.pop_front();
            if (failed) {
                return false; // nothing behind it is ever handed over
            }
        }
        if (!child->results.empty()) {
            return false; // a full batch
        }
        if (child->done) {
            searchedAhead -= child->searched - child->passed;
            directory->children[directory->visiting].reset();
            ++directory->visiting;
            continue;
        }
        cursorWaits = child;
        nextFile = child->directory + child->names[child->searched];
        return false;
    }
    return false;
}

class TreeSearch::Pool {
public:
    Pool(unsigned count, const std::shared_ptr<State>& state)
        : pool_(count, [state](std::stop_token stopToken) { state->work(stopToken); }),
          waker_([state](std::stop_token stopToken) { state->waker(stopToken); }) {}
    void requestStop() {
        pool_.requestStop();
        waker_.request_stop();
    }
    unsigned size() const { return pool_.size(); }

private:
    WorkerPool pool_;
    std::jthread waker_;
};

TreeSearch::TreeSearch(SearchParameters parameters, std::function<void()> wake,
                       TreeSearchOptions options)
    : state_(std::make_shared<State>(std::move(parameters), std::move(wake), std::move(options))) {
    auto root = std::make_unique<Node>();
    root->directory = startPath(state_->parameters.directory);
    state_->cursor.push_back(root.get());
    state_->cursorWaits = root.get();
    state_->tasks.push(root.get());
    state_->root = std::move(root);
    const unsigned count = state_->options.workers != 0 ? state_->options.workers
                                                        : workerCount("QUILLBOX_SEARCH_THREADS");
    pool_ = std::make_unique<Pool>(count, state_);
}

TreeSearch::~TreeSearch() {
    stop();
    pool_.reset(); // joins
}

unsigned TreeSearch::workers() const {
    return pool_->size();
}

void TreeSearch::stop() {
    over_ = true;
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopped = true;
        state_->workToDo.notify_all();
    }
    if (pool_) {
        pool_->requestStop();
    }
}

bool TreeSearch::deliver(SearchDelivery& delivery) {
    if (delivering_ || over_) {
        return over_;
    }
    delivering_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{delivering_};
    State& s = *state_;
    s.wakePosted.store(false);

    std::vector<Ready> batch;
    for (;;) {
        std::string nextFile;
        bool finished = false;
        {
            const std::lock_guard lock(s.mutex);
            if (s.stopped) {
                over_ = true;
                return true;
            }
            finished = s.advance(batch, nextFile);
            if (s.waitingWorkers > 0) {
                s.workToDo.notify_all(); // the bound on how far they run ahead moved
            }
        }
        for (Ready& ready : batch) {
            switch (ready.result.kind) {
            case Result::Kind::Hit:
                ++hitCount_;
                delivery.hit(ready.result.line, ready.path);
                break;
            case Result::Kind::CannotOpen:
                delivery.cannotOpen(ready.path);
                break;
            case Result::Kind::TooComplex:
                delivery.tooComplex(ready.path);
                break;
            case Result::Kind::ReadFailed:
                stop();
                delivery.reading(ready.path);
                delivery.readFailed(ready.path, ready.result.error);
                return true;
            }
            if (over_) {
                return true; // stopped while the result was handed over
            }
        }
        const bool fullBatch = batch.size() == batchSize;
        batch.clear();
        if (fullBatch) {
            continue;
        }
        if (finished) {
            over_ = true;
            s.stopped = true;
            delivery.finished(hitCount_);
            return true;
        }
        if (!nextFile.empty()) {
            delivery.reading(nextFile);
        }
        return false;
    }
}

std::string startPath(std::string_view directory) {
    std::string path(directory);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace qb
