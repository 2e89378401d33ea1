// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/loading.h"

#include "platform/core/directorylisting.h"
#include "platform/core/dosmask.h"
#include "platform/core/dosstamp.h"
#include "platform/core/errors.h"
#include "platform/core/filesearch.h"
#include "platform/core/pathstatus.h"
#include "platform/core/treefolder.h"
#include "platform/core/uniquefd.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <vector>

namespace qb::dircompare {

SidePattern splitPattern(std::string_view pattern) {
    const auto slash = pattern.rfind('/');
    if (slash == std::string_view::npos) {
        return {std::string(), std::string(pattern)};
    }
    return {std::string(pattern.substr(0, slash + 1)), std::string(pattern.substr(slash + 1))};
}

std::string joinPattern(std::string_view directory, std::string_view mask) {
    std::string pattern(directory);
    if (pattern.empty() || pattern.back() != '/') {
        pattern.push_back('/');
    }
    pattern.append(mask);
    return pattern;
}

void loadDirectory(const std::string& pattern, EntryList& list) {
    try {
        loadDirectoryOrFail(pattern, list);
    } catch (const EInOutError&) {
    }
}

void loadDirectoryOrFail(const std::string& pattern, EntryList& list, HiddenEntries hidden) {
    const SidePattern parts = splitPattern(pattern);
    std::vector<FoundFile> found = findFiles(
        parts.directory.empty() ? std::string(".") : parts.directory, parts.mask, faAnyFile);
    const std::uint8_t notListed =
        faSysFile | faVolumeID | faDirectory | (hidden == HiddenEntries::Skipped ? faHidden : 0);
    // Gathered in the list's order, so that the list takes them as they are.
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
        return compareNames(a.name, b.name) < 0;
    });
    PackedEntries entries;
    entries.reserve(found.size(), nameBytesOf(found));
    for (const FoundFile& file : found) {
        if ((file.attributes & notListed) != 0) {
            continue;
        }
        const auto size = static_cast<std::uint64_t>(file.size < 0 ? 0 : file.size);
        entries.append(file.name, size, file.stamp);
    }
    std::vector<FoundFile>().swap(found); // held packed from here on
    list.addAll(std::move(entries));
}

namespace {

// What the walk keeps of one entry of a folder it is going through.
struct FolderItem {
    std::string name;
    bool folder = false;
    std::uint64_t size = 0;
    std::int32_t stamp = 0;
};

// A folder of the walk: its path below the root ("" for the root, else ending in "/"), its
// files and folders in the list's order, and how far the walk has gone through them. It is
// held open while folders of it are still to be entered, and closed once the last is: a
// chain of folders a thousand deep holds one descriptor at a time.
struct OpenFolder {
    std::string path;
    UniqueFd fd;
    std::vector<FolderItem> items;
    std::size_t next = 0;
    std::size_t foldersLeft = 0;
    bool filesMissed = false; // a file listed could not be examined
};

// Reads the open folder `folder.fd`: its folders and the files that match `mask`, each file
// examined from the folder (a lookup of its own name), sorted in the list's order. False
// when it cannot be listed.
bool readFolder(const std::string& mask, HiddenEntries hidden, std::vector<ListedEntry>& listed,
                OpenFolder& folder) {
    if (!listDirectoryAt(folder.fd.get(), listed, hidden)) {
        return false;
    }
    folder.items.reserve(listed.size());
    for (ListedEntry& entry : listed) {
        if (entry.kind == EntryKind::Directory) {
            folder.items.push_back({std::move(entry.name), true});
            ++folder.foldersLeft;
            continue;
        }
        if (entry.kind != EntryKind::File || !matchesDosMask(entry.name, mask)) {
            continue;
        }
        struct stat st {};
        if (::fstatat(folder.fd.get(), entry.name.c_str(), &st, 0) != 0) {
            // Gone since the listing, or a link that now leads nowhere, holds nothing to list.
            folder.filesMissed =
                folder.filesMissed || (errno != ENOENT && errno != ENOTDIR && errno != ELOOP);
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            continue; // no longer a file
        }
        folder.items.push_back({std::move(entry.name), false,
                                static_cast<std::uint64_t>(st.st_size),
                                dosStampFromTime(st.st_mtime)});
    }
    if (folder.foldersLeft == 0) {
        folder.fd.reset();
    }
    std::sort(
        folder.items.begin(), folder.items.end(),
        [](const FolderItem& a, const FolderItem& b) { return compareNames(a.name, b.name) < 0; });
    return true;
}

// A folder listed as one that is now a link or no folder, or is gone, holds nothing of the
// tree: it is passed over as a link is. Anything else kept it from being read.
bool passedOver(int error) {
    return error == ENOTDIR || error == ENOENT;
}

} // namespace

bool loadTreeOrFail(const std::string& pattern, EntryList& list, const LoadProgress& progress,
                    UnreadableFolders* unreadable, HiddenEntries hidden) {
    const SidePattern parts = splitPattern(pattern);
    const std::string root = parts.directory.empty() ? std::string("./") : parts.directory;
    std::vector<ListedEntry> listed;
    // The folders from the root down to the one being gone through. Each folder's entries
    // are taken in the list's order and a folder is gone through where its name sorts among
    // its parent's, so the files come out in the list's order: the side is held as it is
    // read, never sorted and copied again.
    std::vector<OpenFolder> open(1);
    open.back().fd = openTreeRoot(root);
    if (!open.back().fd.valid() || !readFolder(parts.mask, hidden, listed, open.back())) {
        // The reason, as the one-level load gives it.
        findFiles(root, parts.mask, faAnyFile);
        throw EInOutError::fromErrno(EACCES);
    }
    const auto tell = [&](std::string_view path) {
        if (unreadable != nullptr) {
            unreadable->push_back(shownBelow(root, path));
        }
    };
    if (open.back().filesMissed) {
        tell("");
    }
    PackedEntries entries; // gathered packed: a side's files are held once
    bool complete = true;
    std::string name;
    while (!open.empty()) {
        OpenFolder& folder = open.back();
        if (folder.next == folder.items.size()) {
            open.pop_back();
            // Told, and asked whether to go on, as each folder is done.
            if (progress && !progress(entries.size())) {
                complete = false;
                break;
            }
            continue;
        }
        const FolderItem& item = folder.items[folder.next++];
        name.assign(folder.path).append(item.name);
        if (!item.folder) {
            entries.append(name, item.size, item.stamp);
            continue;
        }
        OpenFolder inner;
        inner.fd = openSubfolder(folder.fd.get(), item.name.c_str());
        const int error = errno;
        if (--folder.foldersLeft == 0) {
            folder.fd.reset();
        }
        if (inner.fd.valid()) {
            inner.path = name + "/";
            if (readFolder(parts.mask, hidden, listed, inner)) {
                // What could be read of it is kept; a file that could not be is told.
                if (inner.filesMissed) {
                    tell(name);
                }
                open.push_back(std::move(inner));
                continue;
            }
        } else if (passedOver(error)) {
            continue;
        }
        tell(name); // a folder that cannot be read is passed over, and told
    }
    list.addAll(std::move(entries));
    return complete;
}

std::string unreadableFoldersMessage(const UnreadableFolders& folders) {
    constexpr std::size_t shown = 5;
    if (folders.empty()) {
        return std::string();
    }
    std::string text = "Répertoire(s) illisible(s) : " + std::to_string(folders.size());
    for (std::size_t i = 0; i < folders.size() && i < shown; ++i) {
        text.append("\r").append(folders[i]);
    }
    if (folders.size() > shown) {
        text.append("\r…");
    }
    return text;
}

bool loadSide(ComparisonSide& side, bool wholeTree, const LoadProgress& progress,
              UnreadableFolders* unreadable) {
    if (!wholeTree) {
        loadDirectory(side.pattern(), side.list);
        return true;
    }
    try {
        return loadTreeOrFail(side.pattern(), side.list, progress, unreadable);
    } catch (const EInOutError&) {
        return true;
    }
}

std::string nestedTreesMessage(const std::string& sourceDirectory,
                               const std::string& targetDirectory) {
    std::error_code error;
    const auto canonical = [&](const std::string& path) {
        std::string full =
            std::filesystem::weakly_canonical(path.empty() ? "." : path, error).string();
        if (full.empty() || full.back() != '/') {
            full.push_back('/');
        }
        return full;
    };
    const std::string source = canonical(sourceDirectory);
    const std::string target = canonical(targetDirectory);
    if (source == target) {
        return std::string();
    }
    const auto holds = [](const std::string& outer, const std::string& inner) {
        return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
    };
    if (holds(source, target) || holds(target, source)) {
        return "Un des répertoires contient l'autre : ils ne peuvent pas être comparés avec "
               "leurs sous-répertoires";
    }
    return std::string();
}

std::string nearestExistingDirectory(std::string_view path) {
    std::string candidate(path);
    for (;;) {
        if (isDirectory(candidate)) {
            return candidate;
        }
        while (candidate.size() > 1 && candidate.back() == '/') {
            candidate.pop_back();
        }
        const auto slash = candidate.rfind('/');
        if (slash == std::string::npos || candidate == "/") {
            return std::string();
        }
        candidate.erase(slash == 0 ? 1 : slash);
    }
}

} // namespace qb::dircompare
