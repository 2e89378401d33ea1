// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/loading.h"

#include "platform/core/errors.h"
#include "platform/core/filesearch.h"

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
    std::vector<Entry> entries;
    entries.reserve(found.size());
    for (FoundFile& file : found) {
        if ((file.attributes & notListed) != 0) {
            continue;
        }
        const auto size = static_cast<std::uint64_t>(file.size < 0 ? 0 : file.size);
        entries.push_back(makeEntry(std::move(file.name), size, file.stamp));
    }
    list.addAll(std::move(entries));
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
