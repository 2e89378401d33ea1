// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/aliases.h"

#include "platform/core/filebytes.h"
#include "platform/core/readablefile.h"
#include "platform/core/text.h"
#include "platform/db/dberrors.h"
#include "platform/db/samples.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace qb {

namespace {

// The whole file; false when it does not exist. Any other failure is the user's to see.
bool readWholeFile(const std::string& path, std::string& contents) {
    const ReadableFile file = openForReading(path);
    if (!file.opened()) {
        // ENOTDIR means that a part of the path is not a directory, so the file cannot exist
        // either.
        if (file.error == ENOENT || file.error == ENOTDIR) {
            return false;
        }
        throw dbErrors::aliasesUnreadable(path);
    }
    if (!file.isFile()) {
        throw dbErrors::notAFile(path);
    }
    // A failed read ends in the same database error as a failed open; `contents` is assigned only
    // once the bytes have been read.
    try {
        std::optional<std::string> bytes = readAllBytes(file.fd.get());
        contents = std::move(*bytes);
    } catch (const EInOutError&) {
        throw dbErrors::aliasesUnreadable(path);
    }
    return true;
}

// Expands a leading "~/" only: with HOME=/home/u, "~/compta" becomes "/home/u/compta", the slash
// coming from substr(1). "~" alone, "~name/x" and any path while HOME is unset or empty stay as
// they are.
std::string expandHome(std::string_view path) {
    if (path.starts_with("~/")) {
        if (const char* home = std::getenv("HOME"); home && *home) {
            return std::string(home) + std::string(path.substr(1));
        }
    }
    return std::string(path);
}

// The view points into `parameters` and lasts no longer than that vector. A missing key and a key
// with an empty value both give an empty view.
std::string_view parameter(const std::vector<std::pair<std::string, std::string>>& parameters,
                           std::string_view key) {
    for (const auto& [name, value] : parameters) {
        if (equalsIgnoringAsciiCase(name, key)) {
            return value;
        }
    }
    return {};
}

// An empty "TYPE=" line counts as standard too, since parameter() does not tell it from a missing
// one.
bool isStandard(const std::vector<std::pair<std::string, std::string>>& parameters) {
    const std::string_view type = parameter(parameters, "TYPE");
    return type.empty() || equalsIgnoringAsciiCase(type, "STANDARD");
}

} // namespace

// Only stores the two paths. The file is opened by the queries, so an unreadable one raises there
// and not here.
Session::Session(std::string aliasesFile, std::string samplesDirectory)
    : aliasesFile_(std::move(aliasesFile)), samplesDirectory_(std::move(samplesDirectory)) {
}

// A variable that is set but empty counts as unset for the first two choices.
std::string Session::defaultAliasesFile() {
    if (const char* file = std::getenv("QUILLBOX_ALIASES"); file && *file) {
        return file;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        return std::string(config) + "/quillbox/aliases.ini";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/quillbox/aliases.ini";
}

Session Session::fromEnvironment() {
    return Session(defaultAliasesFile(), findSamplesDirectory());
}

// The pointer leads into the caller's vector: it is valid only while that vector lives and does
// not grow. Null when no name matches.
const Session::Alias* Session::find(const std::vector<Alias>& aliases, std::string_view name) {
    for (const Alias& alias : aliases) {
        if (equalsIgnoringAsciiCase(alias.name, name)) {
            return &alias;
        }
    }
    return nullptr;
}

// Parses the file afresh at each call, so edits show without a new Session. Aliases come in file
// order, with the built-in one last if the file does not define it. Lines that make no sense are
// skipped rather than reported; only a file that cannot be read raises.
std::vector<Session::Alias> Session::readAliases() const {
    std::vector<Alias> aliases;
    std::string contents;
    if (!aliasesFile_.empty() && readWholeFile(aliasesFile_, contents)) {
        // Marks that the lines being read belong to no alias: those before the first section, and
        // those under an empty or repeated name.
        constexpr std::size_t noSection = static_cast<std::size_t>(-1);
        std::size_t section = noSection; // index: the vector may grow under a pointer
        std::size_t pos = 0;
        while (pos < contents.size()) {
            auto end = contents.find('\n', pos);
            // The last line may lack its line end; `pos` then passes the size and the loop stops.
            if (end == std::string::npos) {
                end = contents.size();
            }
            std::string_view line(contents.data() + pos, end - pos);
            pos = end + 1;
            // trimBlanks removes only spaces and tabs, so the CR of a CR LF file must go here or
            // it would end up in the values.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            line = trimBlanks(line);
            if (line.empty() || line.front() == ';') {
                continue;
            }
            if (line.front() == '[') {
                // For "[COMPTA]" the bracket is found at 7 and the name is the 6 characters from
                // 1. Text after the bracket is ignored, and without a bracket the name runs to the
                // end of the line.
                const auto close = line.find(']');
                const std::string_view name = trimBlanks(
                    line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
                // Reset before the name is checked, so the lines of a rejected section are dropped
                // instead of joining the section above it.
                section = noSection;
                if (!name.empty() && !find(aliases, name)) {
                    section = aliases.size();
                    aliases.push_back({std::string(name), {}});
                }
                continue;
            }
            // Splits at the first "=", so a value may itself contain one.
            const auto equals = line.find('=');
            if (section == noSection || equals == std::string_view::npos) {
                continue;
            }
            auto& parameters = aliases[section].parameters;
            const std::string_view key = trimBlanks(line.substr(0, equals));
            // The first line of a key wins, as the first section of a name does; later ones are
            // ignored.
            const bool known =
                std::any_of(parameters.begin(), parameters.end(),
                            [&](const auto& p) { return equalsIgnoringAsciiCase(p.first, key); });
            if (!key.empty() && !known) {
                parameters.emplace_back(std::string(key),
                                        std::string(trimBlanks(line.substr(equals + 1))));
            }
        }
    }
    if (!find(aliases, builtInAliasName)) {
        // Stored like any alias from the file, so the lookups need no special case for it.
        aliases.push_back(
            {std::string(builtInAliasName), {{"TYPE", "STANDARD"}, {"PATH", samplesDirectory_}}});
    }
    return aliases;
}

std::vector<std::string> Session::getAliasNames() const {
    std::vector<std::string> names;
    for (const Alias& alias : readAliases()) {
        names.push_back(alias.name);
    }
    // Folding puts "beta" before "Gamma", where plain byte order would put the capital first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int folded = compareIgnoringAsciiCase(a, b);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

std::vector<std::string> Session::getAliasParams(std::string_view aliasName) const {
    // Kept in a local because `alias` points into it.
    const std::vector<Alias> aliases = readAliases();
    const Alias* alias = find(aliases, aliasName);
    if (!alias) {
        throw dbErrors::unknownAlias(aliasName);
    }
    std::vector<std::string> lines;
    // A standard alias shows its PATH and nothing else, even when its section holds more keys.
    // Without a PATH the line is "PATH=".
    if (isStandard(alias->parameters)) {
        lines.push_back("PATH=" + expandHome(parameter(alias->parameters, "PATH")));
        return lines;
    }
    // The lines are rebuilt from trimmed parts, so "SERVER = db1" in the file comes out as
    // "SERVER=db1".
    for (const auto& [key, value] : alias->parameters) {
        if (!equalsIgnoringAsciiCase(key, "TYPE")) {
            lines.push_back(key + "=" + value);
        }
    }
    return lines;
}

bool Session::hasAlias(std::string_view aliasName) const {
    // The temporary vector lives until the end of this statement, long enough for the pointer to
    // be compared.
    return find(readAliases(), aliasName) != nullptr;
}

std::string Session::aliasDirectory(std::string_view aliasName) const {
    const std::vector<Alias> aliases = readAliases();
    const Alias* alias = find(aliases, aliasName);
    if (!alias) {
        throw dbErrors::unknownAlias(aliasName);
    }
    // expandHome returns a string of its own, so nothing refers to the local vector after the
    // return. A standard alias without a PATH gives an empty string as well, so an empty result
    // does not prove another type.
    return isStandard(alias->parameters) ? expandHome(parameter(alias->parameters, "PATH"))
                                         : std::string();
}

} // namespace qb
