// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesearch.h"

#include "platform/core/dosmask.h"
#include "platform/core/dosstamp.h"
#include "platform/core/errors.h"
#include "platform/core/uniquedir.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace qb {

namespace {

constexpr std::uint8_t specialAttributes = faHidden | faSysFile | faVolumeID | faDirectory;

// Fills the entry from its own status (`link`, not followed) and, for a link, from what
// it points to (`target`, null when the link dangles).
void describe(std::string_view name, const struct stat& link, const struct stat* target,
              FoundFile& out) {
    out.isSymlink = S_ISLNK(link.st_mode);
    const struct stat& st = out.isSymlink && target != nullptr ? *target : link;
    std::uint8_t attributes = 0;
    if (S_ISDIR(st.st_mode)) {
        attributes |= faDirectory;
    } else if (S_ISREG(st.st_mode)) {
        // No backup bit exists here; every plain file counts as changed since the last one.
        attributes |= faArchive;
    } else {
        attributes |= faSysFile; // devices, sockets, pipes and dangling links
    }
    if ((st.st_mode & S_IWUSR) == 0 && !S_ISLNK(st.st_mode)) {
        attributes |= faReadOnly;
    }
    if (!name.empty() && name.front() == '.' && name != "." && name != "..") {
        attributes |= faHidden;
    }
    out.attributes = attributes;
    out.size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
    out.stamp = dosStampFromTime(st.st_mtime);
}

// Status of `name` inside the open directory; false when it vanished or cannot be read.
bool statEntry(int dirFd, const char* name, FoundFile& out) {
    struct stat link {};
    if (fstatat(dirFd, name, &link, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (S_ISLNK(link.st_mode)) {
        struct stat target {};
        const bool resolved = fstatat(dirFd, name, &target, 0) == 0;
        describe(name, link, resolved ? &target : nullptr, out);
    } else {
        describe(name, link, nullptr, out);
    }
    return true;
}

std::string_view baseName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<FoundFile> findFiles(const std::string& directory, std::string_view mask,
                                 std::uint8_t attributeMask) {
    const std::string path = directory.empty() ? std::string(".") : directory;
    const UniqueDir dir(opendir(path.c_str()));
    if (!dir) {
        // A missing directory is a missing path to DOS, not a missing file.
        if (errno == ENOENT) {
            throw EInOutError(3, std::string(messages::pathNotFound));
        }
        throw EInOutError::fromErrno(errno);
    }
    const int fd = dirfd(dir.get());
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw EInOutError::fromErrno(errno);
            }
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !matchesDosMask(name, mask)) {
            continue;
        }
        names.emplace_back(name);
    }

    // Each entry's status, in the listing's order. A large directory is examined by a few
    // threads at once: the time goes into the system's lookups, which run side by side.
    std::vector<FoundFile> files(names.size());
    std::vector<char> present(names.size(), 0);
    const auto examine = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // An entry removed or unreadable since the listing named it is passed over.
            present[i] = statEntry(fd, names[i].c_str(), files[i]) ? 1 : 0;
        }
    };
    constexpr std::size_t entriesPerThread = 4096;
    const std::size_t threads = std::min<std::size_t>(
        {4, std::max(1U, std::thread::hardware_concurrency()), names.size() / entriesPerThread});
    if (threads <= 1) {
        examine(0, names.size());
    } else {
        std::vector<std::thread> workers;
        const std::size_t share = (names.size() + threads - 1) / threads;
        std::size_t handedOut = std::min(names.size(), share); // the first share is ours
        for (std::size_t t = 1; t < threads; ++t) {
            const std::size_t end = std::min(names.size(), (t + 1) * share);
            try {
                workers.emplace_back(examine, t * share, end);
            } catch (const std::system_error&) {
                break; // the system gives no more threads: this one examines the rest
            }
            handedOut = end;
        }
        examine(0, std::min(names.size(), share));
        examine(handedOut, names.size());
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    // What is found is gathered at the front of the examined entries, not copied into a
    // second array beside them.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The DOS rule: every special attribute of the entry must be asked for.
        if (present[i] == 0 || (files[i].attributes & specialAttributes & ~attributeMask) != 0) {
            continue;
        }
        files[i].name = std::move(names[i]);
        if (kept != i) {
            files[kept] = std::move(files[i]);
        }
        ++kept;
    }
    files.resize(kept);
    return files;
}

bool fileAttributes(const std::string& path, FoundFile& out) {
    struct stat link {};
    if (path.empty() || lstat(path.c_str(), &link) != 0) {
        return false;
    }
    const std::string_view name = baseName(path);
    if (S_ISLNK(link.st_mode)) {
        struct stat target {};
        const bool resolved = stat(path.c_str(), &target) == 0;
        describe(name, link, resolved ? &target : nullptr, out);
    } else {
        describe(name, link, nullptr, out);
    }
    out.name = name;
    return true;
}

std::string joinPath(std::string_view directory, std::string_view name) {
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    if (directory.empty()) {
        return std::string(name);
    }
    while (directory.size() > 1 && directory.back() == '/') {
        directory.remove_suffix(1);
    }
    std::string out(directory);
    if (out.back() != '/') {
        out += '/';
    }
    out += name;
    return out;
}

} // namespace qb
