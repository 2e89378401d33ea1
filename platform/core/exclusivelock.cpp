// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/exclusivelock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace qb {

// Opens or creates the lock file, then locks it without waiting; the lock belongs to the open
// descriptor, which moves into the returned object.
std::optional<ExclusiveLock> ExclusiveLock::tryAcquire(const std::string& path) {
    UniqueFd fd;
    do {
        fd.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    } while (!fd.valid() && errno == EINTR);
    if (!fd.valid()) {
        return std::nullopt;
    }
    int locked = 0;
    // LOCK_NB makes a lock held elsewhere fail at once; only an interrupted call is repeated.
    do {
        locked = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return std::nullopt;
    }
    return ExclusiveLock(std::move(fd));
}

} // namespace qb
