// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/cli/tablelookup.h"

#include "platform/core/directorylisting.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "tableexport/runchoices.h"

#include <algorithm>
#include <vector>

namespace qb::tableexport {

namespace {

constexpr std::string_view kSeveralTables = "Le nom %s désigne plusieurs tables : %s";

// "A et B", "A, B et C".
std::string listed(const std::vector<std::string>& paths) {
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            text.append(i + 1 == paths.size() ? " et " : ", ");
        }
        text.append(paths[i]);
    }
    return text;
}

} // namespace

// The name is split after its last slash, and only the file part is matched without regard to
// case: "old/clients" in "/data" looks in "/data/old/" for "clients.DB".
std::string tableInFolder(const std::string& folder, const std::string& name) {
    const auto slash = name.rfind('/');
    // The slash stays in this part, so `directory` ends in "/" and an entry's name can be appended
    // to it directly.
    const std::string below =
        slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string file = name.substr(below.size());
    // As the table opens a name: without an extension, it is a .DB file.
    const std::string wanted = file.find('.') == std::string::npos ? file + ".DB" : file;
    const std::string directory = outputPath(folder, below);
    std::vector<ListedEntry> entries;
    std::vector<std::string> fitting;
    // A folder that can't be listed leaves `fitting` empty, so it ends like a folder without a
    // match.
    if (listDirectory(directory, entries)) {
        for (const ListedEntry& entry : entries) {
            if (entry.kind == EntryKind::File && equalsIgnoringAsciiCase(entry.name, wanted)) {
                fitting.push_back(directory + entry.name);
            }
        }
    }
    if (fitting.empty()) {
        return outputPath(folder, name);
    }
    // An exact spelling gets no preference: with CLIENTS.DB and clients.db side by side, either
    // name is refused. Sorting keeps the message independent of the listing's order.
    if (fitting.size() > 1) {
        std::sort(fitting.begin(), fitting.end());
        throw EDatabaseError(formatMessage(kSeveralTables, {name, listed(fitting)}));
    }
    return fitting.front();
}

} // namespace qb::tableexport
