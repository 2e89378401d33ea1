// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/uniquefd.h"

#include <optional>
#include <string>

namespace qb {

// A lock that one process at a time can hold on a lock file: an advisory lock on the open
// file, which the kernel drops when the holder ends in any way, so a copy that crashed or
// was killed never leaves a lock behind that others must judge stale.
class ExclusiveLock {
public:
    // Takes the lock on `path` (created with the user's access only, links refused), or gives
    // nothing when another process holds it or the file cannot be opened.
    static std::optional<ExclusiveLock> tryAcquire(const std::string& path);

private:
    explicit ExclusiveLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

} // namespace qb
