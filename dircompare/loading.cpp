// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/loading.h"

#include "platform/core/directorylisting.h"
#include "platform/core/dosmask.h"
#include "platform/core/dosstamp.h"
#include "platform/core/errors.h"
#include "platform/core/filesearch.h"
#include "platform/core/uniquefd.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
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

void loadDirectoryOrFail(const std::string& pattern, EntryList& list) {
    const SidePattern parts = splitPattern(pattern);
    std::vector<FoundFile> found = findFiles(
        parts.directory.empty() ? std::string(".") : parts.directory, parts.mask, faAnyFile);
    constexpr std::uint8_t notListed = faHidden | faSysFile | faVolumeID | faDirectory;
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

bool loadTreeOrFail(const std::string& pattern, EntryList& list, const LoadProgress& progress) {
    const SidePattern parts = splitPattern(pattern);
    const std::string root = parts.directory.empty() ? std::string("./") : parts.directory;
    std::vector<ListedEntry> listed;
    if (!listDirectory(root, listed)) {
        // The reason, as the one-level load gives it.
        findFiles(root, parts.mask, faAnyFile);
        throw EInOutError::fromErrno(EACCES);
    }
    PackedEntries entries; // gathered packed: a side's files are held once
    // Folders still to read, as paths below the root ("" for the root, else ending in "/").
    std::vector<std::string> pending;
    bool first = true;
    bool complete = true;
    std::string name;
    while (first || !pending.empty()) {
        std::string folder;
        if (!first) {
            folder = std::move(pending.back());
            pending.pop_back();
            if (!listDirectory(root + folder, listed)) {
                continue;
            }
        }
        first = false;
        // Each file is examined from its folder: a lookup of its own name, not of its whole
        // path.
        const UniqueFd folderFd(
            ::open((root + folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folderFd.valid()) {
            continue;
        }
        for (ListedEntry& entry : listed) {
            if (entry.kind == EntryKind::Directory) {
                pending.push_back(folder + entry.name + "/");
                continue;
            }
            if (entry.kind != EntryKind::File || !matchesDosMask(entry.name, parts.mask)) {
                continue;
            }
            struct stat st {};
            if (::fstatat(folderFd.get(), entry.name.c_str(), &st, 0) != 0 ||
                !S_ISREG(st.st_mode)) {
                continue; // gone, or no longer a file, since the listing
            }
            name.assign(folder).append(entry.name);
            entries.append(name, static_cast<std::uint64_t>(st.st_size),
                           dosStampFromTime(st.st_mtime));
        }
        if (progress && !progress(entries.size())) {
            complete = false;
            break;
        }
    }
    list.addAll(std::move(entries));
    return complete;
}

bool loadSide(ComparisonSide& side, bool wholeTree, const LoadProgress& progress) {
    if (!wholeTree) {
        loadDirectory(side.pattern(), side.list);
        return true;
    }
    try {
        return loadTreeOrFail(side.pattern(), side.list, progress);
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
        struct stat st {};
        if (!candidate.empty() && stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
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
