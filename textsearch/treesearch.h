// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textsearch/searchparameters.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The text search over a directory and, on request, its subtree, read on worker threads
// while the window stays responsive. What the window is told, and in what order, is what a
// walk of one file at a time would tell it: the files of a directory in the order its
// listing returns them, then each subdirectory's whole subtree in listing order. Every file
// whose name fits the mask is read up to its first line holding the expression. Hidden
// files and directories (a name that begins with ".") are never searched, nor are devices,
// pipes and sockets; a link to a directory is not followed, a link to a file is searched.
//
// Workers take the directories in walk order (one task lists a directory, searches its
// files and queues its subdirectories; a very large directory is cut into runs of files),
// and run ahead of what the window has been handed only so far; an ordered merge hands the
// results over as soon as everything before them is done.
namespace qb {

// The results, handed over on the window's thread in walk order.
class SearchDelivery {
public:
    virtual ~SearchDelivery() = default;
    // The next file in walk order that is not finished yet: the status line shows it.
    virtual void reading(const std::string& path) = 0;
    virtual void hit(std::int64_t lineNumber, const std::string& path) = 0;
    // A file that could not be opened, whatever the cause. Nothing behind it is handed over
    // before this returns (the window shows its box meanwhile).
    virtual void cannotOpen(const std::string& path) = 0;
    // A regular expression took more steps on a line of the file than the limits allow: the
    // rest of the file is passed over and the search goes on with the next one. Nothing
    // behind it is handed over before this returns.
    virtual void tooComplex(const std::string& path) = 0;
    // A read error in a file that was opened: the search ends here and the results of later
    // files are dropped. `error` holds the EInOutError.
    virtual void readFailed(const std::string& path, std::exception_ptr error) = 0;
    // Every file searched; the number of hits handed over.
    virtual void finished(std::size_t hitCount) = 0;
};

struct TreeSearchOptions {
    // 0: QUILLBOX_SEARCH_THREADS when it holds a number, else one per usable processor.
    unsigned workers = 0;
    // Runs on a worker just before it opens each file: a test holds a worker inside a file
    // with it, or changes the file under the search.
    std::function<void(const std::string& path)> beforeOpen;
    // How many searched files the workers may hold ahead of what the window has been
    // handed; beyond it they wait, so memory does not grow with the tree while a box stays
    // open. A task already taken is finished first.
    std::size_t filesAhead = 4096;
    // Runs on a worker about to wait because it is that far ahead: a test sees the bound.
    std::function<void()> heldBack = nullptr;
};

class TreeSearch {
public:
    // Starts the workers at once. `wake` is called from any thread when results may be
    // ready; the window then calls deliver() on its own thread. It must return quickly and
    // must not call into the search.
    TreeSearch(SearchParameters parameters, std::function<void()> wake,
               TreeSearchOptions options = {});
    // Stops the search and waits for each worker to return from its current system call.
    ~TreeSearch();
    TreeSearch(const TreeSearch&) = delete;
    TreeSearch& operator=(const TreeSearch&) = delete;

    // Hands over every result that is ready, in walk order, then the file being read next.
    // Never waits for a worker. Returns true once the search is over: finished, failed or
    // stopped. A call made while a result is being handed over (from the event loop of a
    // box) returns false at once; the outer call goes on when the box is closed.
    bool deliver(SearchDelivery& delivery);

    // Nothing more is handed over; each worker ends when its current system call returns.
    // Returns at once.
    void stop();

    bool over() const { return over_; }
    unsigned workers() const;

private:
    struct State;
    class Pool;
    std::shared_ptr<State> state_;
    std::unique_ptr<Pool> pool_;
    bool delivering_ = false;
    bool over_ = false;
    std::size_t hitCount_ = 0;
};

// The directory as typed with one "/" at its end: "src" and "src/" both give "src/".
std::string startPath(std::string_view directory);

} // namespace qb
