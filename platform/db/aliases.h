// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The database engine's aliases: named places where tables are found. They are read from
// the aliases file, an INI file with one section per alias:
//
//     [COMPTA]
//     TYPE=STANDARD
//     PATH=/home/claire/compta
//
// TYPE=STANDARD (also when TYPE is left out) is a directory of Paradox tables named by PATH;
// an alias of any other type keeps its lines as its parameters. Lines beginning with ";"
// are comments. Alias names are matched without regard to the case of ASCII letters; the
// first section of a name wins.
//
// One alias is built in: QUILLDEMO, the sample tables that install with the toolbox, so
// that the export works on a machine where nothing is configured. A section of that name in
// the file takes its place.
namespace qb {

inline constexpr std::string_view builtInAliasName = "QUILLDEMO";

class Session {
public:
    // The aliases of `aliasesFile` (a missing file holds none) and the built-in alias for
    // `samplesDirectory`.
    Session(std::string aliasesFile, std::string samplesDirectory);

    // The aliases file: $QUILLBOX_ALIASES, else $XDG_CONFIG_HOME/quillbox/aliases.ini, else
    // ~/.config/quillbox/aliases.ini.
    static std::string defaultAliasesFile();

    // A session over defaultAliasesFile() and findSamplesDirectory().
    static Session fromEnvironment();

    const std::string& aliasesFile() const { return aliasesFile_; }
    const std::string& samplesDirectory() const { return samplesDirectory_; }

    // The names of all aliases, sorted without regard to case. The file is read at each
    // call; a file that exists but cannot be read raises EDatabaseError.
    std::vector<std::string> getAliasNames() const;

    // The parameters of an alias as "name=value" lines: the single line "PATH=<directory>"
    // for a standard alias, the section's lines (TYPE left out) for any other. An unknown
    // alias raises EDatabaseError ("Alias inconnu : %s").
    std::vector<std::string> getAliasParams(std::string_view alias) const;

    bool hasAlias(std::string_view alias) const;

    // The directory of a standard alias; empty for another type. Raises for an unknown alias.
    std::string aliasDirectory(std::string_view alias) const;

private:
    struct Alias {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters; // in file order
    };
    std::vector<Alias> readAliases() const;
    static const Alias* find(const std::vector<Alias>& aliases, std::string_view name);

    std::string aliasesFile_;
    std::string samplesDirectory_;
};

} // namespace qb
