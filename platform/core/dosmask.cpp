// SPDX-License-Identifier: GPL-3.0-or-later
#include "dosmask.h"
#include "platform/core/text.h"

namespace qb {

namespace {

// One character of a UTF-8 name: a lead byte and its continuation bytes, so that "?"
// stands for "é" as it does for "e". A stray continuation byte counts as a character.
std::size_t nextCharacter(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    ++i;
    if (lead >= 0xC0) {
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

// "*" and "?" over the whole name. Backtracks to the last "*" only, so the work stays
// proportional to name length times mask length whatever the mask.
bool matchesWildcards(std::string_view name, std::string_view mask) {
    std::size_t n = 0;
    std::size_t m = 0;
    std::size_t starMask = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && mask[m] == '?') {
            n = nextCharacter(name, n);
            ++m;
        } else if (m < mask.size() && asciiLower(mask[m]) == asciiLower(name[n])) {
            ++n;
            ++m;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            starName = nextCharacter(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

// A leading "." marks a hidden name, not an extension.
bool hasExtension(std::string_view name) {
    return name.size() > 1 && name.find('.', 1) != std::string_view::npos;
}

} // namespace

bool matchesDosMask(std::string_view name, std::string_view mask) {
    if (mask.size() >= 2 && mask.ends_with(".*")) {
        // "NAME.*" stands for NAME with any extension or none, as on DOS where a name
        // without an extension has a blank one.
        if (matchesWildcards(name, mask)) {
            return true;
        }
        return matchesWildcards(name, mask.substr(0, mask.size() - 2));
    }
    if (mask.size() >= 2 && mask.back() == '.') {
        return !hasExtension(name) && matchesWildcards(name, mask.substr(0, mask.size() - 1));
    }
    return matchesWildcards(name, mask);
}

std::vector<std::string> splitMaskList(std::string_view maskList) {
    std::vector<std::string> masks;
    std::size_t start = 0;
    while (start <= maskList.size()) {
        std::size_t end = maskList.find(';', start);
        if (end == std::string_view::npos) {
            end = maskList.size();
        }
        const std::string_view mask = trimBlanks(maskList.substr(start, end - start));
        if (!mask.empty()) {
            masks.emplace_back(mask);
        }
        start = end + 1;
    }
    if (masks.empty()) {
        masks.emplace_back("*.*");
    }
    return masks;
}

bool matchesMaskList(std::string_view name, std::string_view maskList) {
    for (const auto& mask : splitMaskList(maskList)) {
        if (matchesDosMask(name, mask)) {
            return true;
        }
    }
    return false;
}

} // namespace qb
