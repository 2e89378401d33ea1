// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/tests/referencewalk.h"

#include "platform/core/dosmask.h"
#include "platform/core/errors.h"
#include "platform/core/filesearch.h"
#include "platform/core/readablefile.h"
#include "textsearch/hitentry.h"
#include "textsearch/treesearch.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qb::testing {

namespace {

bool isHiddenName(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

} // namespace

GrepSearch::GrepSearch(SearchParameters parameters, GrepObserver& observer)
    : parameters_(std::move(parameters)), observer_(observer),
      scanner_(parameters_.expression, parameters_.caseSensitive) {
}

std::size_t GrepSearch::run() {
    observer_.status(std::string(searchingStatus));
    GrepDirectory(startPath(parameters_.directory));
    observer_.status(foundStatus(hitCount_));
    return hitCount_;
}

void GrepSearch::GrepDirectory(const std::string& path) {
    std::vector<FoundFile> entries;
    try {
        // One listing serves both the files and the subdirectories; hidden entries and
        // special files are left out by the listing itself.
        entries = findFiles(path, "*", faDirectory);
    } catch (const EInOutError&) {
        return;
    }
    for (const FoundFile& entry : entries) {
        if ((entry.attributes & faDirectory) != 0 ||
            !matchesDosMask(entry.name, parameters_.fileMask)) {
            continue;
        }
        observer_.processMessages();
        if (stopRequested_) {
            return;
        }
        const std::string fileName = path + entry.name;
        if (const std::int64_t line = GrepFile(fileName); line != 0) {
            ++hitCount_;
            observer_.hit(line, fileName);
        }
    }
    if (!parameters_.subDirs) {
        return;
    }
    for (const FoundFile& entry : entries) {
        if ((entry.attributes & faDirectory) == 0 || entry.isSymlink || isHiddenName(entry.name)) {
            continue;
        }
        GrepDirectory(path + entry.name + '/');
        if (stopRequested_) {
            return;
        }
    }
}

std::int64_t GrepSearch::GrepFile(const std::string& fileName) {
    observer_.reading(fileName);
    // Not blocking: a file replaced by a pipe since the listing must not stop the search.
    const ReadableFile file = openForReading(fileName);
    if (!file.opened()) {
        observer_.cannotOpen(fileName);
        return 0;
    }
    if (!file.isFile()) {
        // A pipe or a device put in place of a file since the listing: passed over, as the
        // listing passes over every special file.
        return 0;
    }
    return scanner_.firstMatchingLine(file.fd.get());
}

} // namespace qb::testing
