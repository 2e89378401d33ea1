// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textsearch/expressionscanner.h"
#include "textsearch/searchparameters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text search as one walk on one thread, one file at a time, the directory listed with
// a stat of every entry: the plain form of what the threaded search must tell the window,
// against which the threaded search is checked. The walk is depth-first: the files of a
// directory, in the order the directory listing returns them, come before its
// subdirectories, and each subdirectory's whole subtree is done before the next one starts.
namespace qb::testing {

// What the search tells the window while it runs.
class GrepObserver {
public:
    virtual ~GrepObserver() = default;
    // Before each file: the window handles its pending events (repaints, a click on close).
    virtual void processMessages() = 0;
    // The status line: "Recherche..." at the start, the count at the end.
    virtual void status(const std::string& text) = 0;
    // The file about to be read (the status line shows its path while it is read).
    virtual void reading(const std::string& path) = 0;
    virtual void hit(std::int64_t lineNumber, const std::string& path) = 0;
    // A file that could not be opened, whatever the cause; the search goes on with the next
    // file once this returns.
    virtual void cannotOpen(const std::string& path) = 0;
};

class GrepSearch {
public:
    // The parameters are taken as they are (see checkSearchParameters). The observer must
    // outlive the search.
    GrepSearch(SearchParameters parameters, GrepObserver& observer);

    // The whole search from the start directory; returns the number of hits. A read error
    // in a file that was opened ends the search with its EInOutError; the hits reported so
    // far stand, and the last file reported by reading() is the one that failed.
    std::size_t run();

    // Searches the directory `path` (ending in "/") and, with subdirectories asked for, its
    // subtree. A directory that cannot be listed holds nothing to search.
    void GrepDirectory(const std::string& path);

    // The number of the first line of the file that holds the expression; 0 when none does
    // or the file could not be opened.
    std::int64_t GrepFile(const std::string& fileName);

    // Ends the walk before the next file (the window is being closed). May be called from
    // within processMessages().
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }

    std::size_t hitCount() const { return hitCount_; }

private:
    SearchParameters parameters_;
    GrepObserver& observer_;
    ExpressionScanner scanner_;
    bool stopRequested_ = false;
    std::size_t hitCount_ = 0;
};

} // namespace qb::testing
