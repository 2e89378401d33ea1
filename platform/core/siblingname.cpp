// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/siblingname.h"

#include "platform/core/text.h"
#include "platform/core/uniquedir.h"

#include <algorithm>
#include <cerrno>

namespace qb {

namespace {

// Finds which file on disk a computed name means when extensions may differ in case. siblingName
// splits the path, lists the folder once and collects the entries that match, then returns the
// given path, returns the single match or throws. EAmbiguousFileError builds its message through
// joinedNames, which sorts its own copy of the names.
std::string joinedNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end()); // the listing's order changes from disk to disk
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined;
}

} // namespace

EAmbiguousFileError::EAmbiguousFileError(const std::string& path,
                                         const std::vector<std::string>& candidates)
    : EStreamError(formatMessage(kSeveralCandidates, {path, joinedNames(candidates)})) {
}

std::string siblingName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(nameStart);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return path; // no extension: only the name itself is meant
    }
    // The dot stays with the base: "MAIN.DFM" gives "MAIN." and "DFM", so "MAIN.dfm" matches but
    // "Main.dfm" does not.
    const std::string_view base = name.substr(0, dot + 1);
    const std::string_view extension = name.substr(dot + 1);
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);

    const UniqueDir dir(::opendir(folder.c_str()));
    if (!dir) {
        return path;
    }
    std::vector<std::string> candidates;
    bool exact = false;
    for (;;) {
        // A null from readdir means the end or a failure; errno, cleared before each call, tells
        // them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                return path;
            }
            break;
        }
        const std::string_view entryName = entry->d_name;
        // Equal sizes are checked first, so the cuts at base.size() stay within the entry's name.
        if (entryName.size() == name.size() && entryName.substr(0, base.size()) == base &&
            equalsIgnoringAsciiCase(entryName.substr(base.size()), extension)) {
            exact = exact || entryName == name;
            candidates.emplace_back(entryName);
        }
    }
    if (exact || candidates.empty()) {
        return path;
    }
    if (candidates.size() > 1) {
        throw EAmbiguousFileError(path, candidates);
    }
    // "forms/MAIN.DFM" with "MAIN.dfm" on disk gives "forms/MAIN.dfm".
    return path.substr(0, nameStart) + candidates.front();
}

} // namespace qb
