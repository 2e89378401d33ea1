// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/directorylisting.h"

#include "platform/core/uniquedir.h"
#include "platform/core/uniquefd.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace qb {

namespace {

// The kind of an entry the listing gave no usable type for, from what it names.
std::optional<EntryKind> examine(int dirFd, const char* name, bool isLink) {
    struct stat st {};
    if (fstatat(dirFd, name, &st, 0) != 0) {
        return std::nullopt; // vanished, or a dangling link
    }
    if (S_ISREG(st.st_mode)) {
        return EntryKind::File;
    }
    if (S_ISDIR(st.st_mode)) {
        if (!isLink) {
            // The file system gave no type: the entry itself may still be a link.
            struct stat own {};
            if (fstatat(dirFd, name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode)) {
                return EntryKind::DirectoryLink;
            }
            return EntryKind::Directory;
        }
        return EntryKind::DirectoryLink;
    }
    return std::nullopt;
}

} // namespace

bool listDirectory(const std::string& path, std::vector<ListedEntry>& entries,
                   HiddenEntries hidden) {
    entries.clear();
    const UniqueFd fd(
        ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    return fd.valid() && listDirectoryAt(fd.get(), entries, hidden);
}

bool listDirectoryAt(int directoryFd, std::vector<ListedEntry>& entries, HiddenEntries hidden) {
    entries.clear();
    // The stream takes a descriptor of its own to close; the copy shares the position, which
    // is set back to the start.
    UniqueFd own(::fcntl(directoryFd, F_DUPFD_CLOEXEC, 0));
    if (!own.valid()) {
        return false;
    }
    const UniqueDir dir(fdopendir(own.get()));
    if (!dir) {
        return false;
    }
    own.release();
    rewinddir(dir.get());
    const int fd = dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                entries.clear();
                return false;
            }
            return true;
        }
        const std::string_view name = entry->d_name;
        if (name.empty() || name == "." || name == ".." ||
            (name.front() == '.' && hidden == HiddenEntries::Skipped)) {
            continue;
        }
        std::optional<EntryKind> kind;
        switch (entry->d_type) {
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_DIR:
            kind = EntryKind::Directory;
            break;
        case DT_LNK:
            kind = examine(fd, entry->d_name, true);
            break;
        case DT_UNKNOWN:
            kind = examine(fd, entry->d_name, false);
            break;
        default:
            break; // devices, pipes and sockets
        }
        if (kind) {
            entries.push_back({std::string(name), *kind});
        }
    }
}

} // namespace qb
