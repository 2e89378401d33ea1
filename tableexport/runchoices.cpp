// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/runchoices.h"
#include "platform/core/pathstatus.h"
#include "platform/core/siblingname.h"
#include "platform/core/text.h"

#include "platform/db/dberrors.h"

#include <algorithm>
#include <filesystem>

namespace qb::tableexport {

std::string outputPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // The empty test must come first, since back() on an empty string is undefined.
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path.append(name);
    return path;
}

std::string defaultOutputPath(std::string_view directory, std::string_view tablePath) {
    // Only the last extension is dropped: "data/A.B.DB" gives "A.B", hence "A.B.TXT".
    const std::string stem = std::filesystem::path(tablePath).stem().string();
    return siblingName(outputPath(directory, stem + ".TXT"));
}

std::optional<std::string> separatorFor(int item, std::string_view otherText) {
    switch (item) {
    case separatorSemicolon:
        return ";";
    case separatorColon:
        return ":";
    case separatorBlank:
        return " ";
    case separatorComma:
        return ",";
    case separatorPeriod:
        return ".";
    case separatorOther:
        // Only an empty text is refused here; a longer one is returned whole, whatever its length.
        if (otherText.empty()) {
            return std::nullopt;
        }
        return std::string(otherText);
    default:
        return std::nullopt;
    }
}

std::string aliasPath(const std::vector<std::string>& parameters) {
    constexpr std::string_view key = "PATH";
    for (const std::string& line : parameters) {
        const auto equals = line.find('=');
        // In "PATH=/data" the "=" is at index 4, the key's length. Any other position, or no "="
        // at all (npos), rules the line out before its name is compared.
        if (equals != key.size()) {
            continue;
        }
        if (equalsIgnoringAsciiCase(line.substr(0, equals), key)) {
            // The first PATH line wins, even with an empty value, and any further "=" stays part
            // of the value.
            return line.substr(equals + 1);
        }
    }
    return {};
}

std::string existingAliasPath(std::string_view alias, const std::vector<std::string>& parameters) {
    std::string path = aliasPath(parameters);
    // An alias without a PATH value isn't an error here: the empty text goes back to the caller,
    // and only a folder actually named is checked on disk.
    if (!path.empty() && !isDirectory(path)) {
        throw dbErrors::aliasDirectoryMissing(alias, path);
    }
    return path;
}

} // namespace qb::tableexport
