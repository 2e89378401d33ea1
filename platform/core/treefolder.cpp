// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/treefolder.h"

#include "platform/core/errors.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qb {

namespace {

// Opens folders below a root descriptor and gives back an owned descriptor, or an errno with the
// path that stopped the way. A plain path is first tried in a single kernel call; when that yields
// nothing, the walk by names starts again from the root, and it alone makes missing folders and
// reports errors. One flag, shared by all threads, remembers whether the kernel call is worth
// trying. The functions at the end work on path text only.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Cleared once the kernel (or a sandbox's filter) shows it has no openat2: the walk by
// names then goes on alone.
std::atomic<bool> kernelResolves{true};

bool isFolder(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// The whole path in one call where the kernel refuses links and any way out of the root
// itself; invalid on any failure, which the walk by names then tells precisely.
UniqueFd resolveBeneath(int rootFd, std::string_view relative) {
    // Relaxed order is enough because the flag guards no other data: a thread that still reads
    // true makes one more failing call.
    if (!kernelResolves.load(std::memory_order_relaxed)) {
        return UniqueFd();
    }
    // Zeroed in full, since openat2 refuses a nonzero mode when nothing is being created.
    open_how how{};
    how.flags = folderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const std::string path(relative);
    UniqueFd fd(static_cast<int>(::syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how)));
    // Other errors, such as ENOENT, concern this path alone and leave the flag set.
    if (!fd.valid() && (errno == ENOSYS || errno == EPERM)) {
        kernelResolves.store(false, std::memory_order_relaxed);
    }
    return fd;
}

bool isPlainName(std::string_view name) {
    return name != "." && name != "..";
}

} // namespace

UniqueFd openTreeRoot(const std::string& path) {
    UniqueFd fd(::open(path.empty() ? "." : path.c_str(), folderFlags));
    // errno is set after the reset, whose close could overwrite it.
    if (fd.valid() && !isFolder(fd.get())) {
        fd.reset();
        errno = ENOTDIR;
    }
    return fd;
}

UniqueFd openSubfolder(int parentFd, const char* name) {
    UniqueFd fd(::openat(parentFd, name, folderFlags | O_NOFOLLOW));
    if (!fd.valid()) {
        // Folded into ENOTDIR so that FolderReach::refused() has one value to test.
        if (errno == ELOOP) {
            errno = ENOTDIR; // the name is a link
        }
        return fd;
    }
    if (!isFolder(fd.get())) {
        fd.reset();
        errno = ENOTDIR;
    }
    return fd;
}

FolderReach openFolderBelow(int rootFd, std::string_view relative, bool makeMissing) {
    FolderReach reach;
    bool plain = true;
    bool empty = true;
    // The <= lets an empty text pass once as an empty name; "a//b" gives "a", "" and "b".
    for (std::size_t start = 0; start <= relative.size();) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view name = relative.substr(start, slash - start);
        plain = plain && isPlainName(name);
        empty = empty && name.empty();
        start = slash + 1;
    }
    // Also true of "/" or "//". The root is duplicated because the result closes its descriptor,
    // while rootFd stays the caller's.
    if (empty) {
        reach.fd.reset(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
        reach.error = reach.fd.valid() ? 0 : errno;
        return reach;
    }
    // RESOLVE_BENEATH would accept "a/../b", so paths with dots go straight to the walk, which
    // refuses them.
    if (plain) {
        reach.fd = resolveBeneath(rootFd, relative);
        if (reach.fd.valid()) {
            return reach;
        }
    }

    int current = rootFd;
    for (std::size_t start = 0; start < relative.size();) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string name(relative.substr(start, slash - start));
        start = slash + 1;
        if (name.empty()) {
            continue;
        }
        UniqueFd next;
        if (isPlainName(name)) {
            next = openSubfolder(current, name.c_str());
            // EEXIST means another process made the name meanwhile; the second open still refuses
            // it if it is a link.
            if (!next.valid() && errno == ENOENT && makeMissing &&
                (::mkdirat(current, name.c_str(), 0777) == 0 || errno == EEXIST)) {
                next = openSubfolder(current, name.c_str());
            }
        } else {
            errno = ENOTDIR; // "." and ".." lead nowhere a stored path goes
        }
        if (!next.valid()) {
            reach.fd.reset();
            reach.error = errno;
            // With "a/b/c" stopped at "b", slash is 3 and this keeps "a/b".
            reach.stopped.assign(relative.substr(0, slash));
            return reach;
        }
        // The parent closes only now that its child is open, so depth does not add open
        // descriptors.
        reach.fd = std::move(next);
        current = reach.fd.get();
    }
    return reach;
}

// Both parts are views into `path` and live no longer than its text.
StoredPath splitStoredPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {std::string_view(), path};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string folderOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string shownBelow(std::string_view directory, std::string_view stopped) {
    std::string shown(directory);
    if (stopped.empty()) {
        // "/data//" is shown as "/data", while "/" keeps its only slash.
        while (shown.size() > 1 && shown.back() == '/') {
            shown.pop_back();
        }
        return shown;
    }
    if (!shown.empty() && shown.back() != '/') {
        shown.push_back('/');
    }
    return shown.append(stopped);
}

std::string noLongerAFolderMessage(std::string_view path) {
    return formatMessage("%s n'est plus un répertoire", {path});
}

} // namespace qb
