// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/modules/procmodules.h"

#include <charconv>

namespace qb {

namespace {

// Turns the text of the kernel's module list into entries and keeps no state between calls.
// parseProcModules cuts the text into lines, splits each on blanks and hands the third field to
// readUsage and the fourth to readUsers. The fields are views into the caller's text, which must
// stay alive during the call; names are copied into strings before they are returned.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') {
            ++pos;
        }
        if (pos > start) {
            fields.push_back(line.substr(start, pos - start));
        }
    }
    return fields;
}

// Tests digits without converting them, so a size too large for an int still passes, while "" and
// "x12" do not.
bool isNumber(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::optional<int> readUsage(std::string_view text) {
    if (text == "-") {
        return 0; // no unloading in this kernel: nobody holds a count
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign and stops at the first foreign character. "-3" is therefore
    // caught by the sign test, "3x" by the end test and an overflowing number by ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> readUsers(std::string_view text) {
    std::vector<std::string> users;
    if (text == "-") {
        return users;
    }
    std::size_t pos = 0;
    // The bound is inclusive because a list ends in a comma: "a,b," is cut at 0, 2 and 4, and the
    // empty piece at 4 is dropped below.
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) {
            comma = text.size();
        }
        const std::string_view name = text.substr(pos, comma - pos);
        if (!name.empty() && name.front() != '[') { // "[permanent]" is a marker, not a user
            users.emplace_back(name);
        }
        pos = comma + 1;
    }
    return users;
}

} // namespace

std::vector<ModuleEntry> parseProcModules(std::string_view text) {
    std::vector<ModuleEntry> modules;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::vector<std::string_view> fields = splitFields(text.substr(pos, end - pos));
        // Moves on before the checks, since a skipped line would otherwise be read again without
        // end.
        pos = end + 1;
        if (fields.size() < 3 || !isNumber(fields[1])) {
            continue;
        }
        const std::optional<int> usage = readUsage(fields[2]);
        if (!usage) {
            continue;
        }
        ModuleEntry entry;
        entry.name = std::string(fields[0]);
        entry.usageCount = *usage;
        // Three fields are enough for an entry; without a fourth it has no users.
        if (fields.size() > 3) {
            entry.usedBy = readUsers(fields[3]);
        }
        modules.push_back(std::move(entry));
    }
    return modules;
}

} // namespace qb
