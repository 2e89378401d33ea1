#include "dircompare/loading.h"

#include "platform/core/errors.h"
#include "platform/core/filesearch.h"

#include <sys/stat.h>
#include <vector>

namespace qb::dircompare {

DirectorySpec splitSpec(std::string_view spec) {
    const auto slash = spec.rfind('/');
    if (slash == std::string_view::npos) {
        return {std::string(), std::string(spec)};
    }
    return {std::string(spec.substr(0, slash + 1)), std::string(spec.substr(slash + 1))};
}

std::string joinSpec(std::string_view directory, std::string_view mask) {
    std::string spec(directory);
    if (spec.empty() || spec.back() != '/') {
        spec.push_back('/');
    }
    spec.append(mask);
    return spec;
}

void loadDirectory(const std::string& spec, EntryList& list) {
    const DirectorySpec parts = splitSpec(spec);
    std::vector<FoundFile> found;
    try {
        found = findFiles(parts.directory.empty() ? std::string(".") : parts.directory, parts.mask,
                          faAnyFile);
    } catch (const EInOutError&) {
        return;
    }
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
