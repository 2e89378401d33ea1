// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the export window makes of its controls before a run, kept apart from the widgets so
// that each rule can be checked on its own.
namespace qb::tableexport {

// The output file: the output directory, a "/" unless it already ends with one (the root),
// and the name as typed, unchanged.
std::string outputPath(std::string_view directory, std::string_view name);

// The file a table's export goes to when only its folder `directory` is named: the table's
// file name without its extension, then ".TXT" ("data/CLIENTS.DB" gives
// "DIRECTORY/CLIENTS.TXT"), or the file already there whose name differs from that only in
// the case of the extension ("DIRECTORY/CLIENTS.txt"), as qb::siblingName() finds it;
// several such files and none spelled ".TXT" raise qb::EAmbiguousFileError.
std::string defaultOutputPath(std::string_view directory, std::string_view tablePath);

// The items of the separator choice, in their order in the window.
enum SeparatorItem : int {
    separatorSemicolon, // ";"
    separatorColon,     // ":"
    separatorBlank,     // " "
    separatorComma,     // ","
    separatorPeriod,    // "."
    separatorOther,     // the character typed in the separator edit
};

// The separator of an item; for separatorOther the text of the separator edit, and nothing
// when that edit is empty (the run is then refused rather than guessed). An index outside
// the items gives nothing.
std::optional<std::string> separatorFor(int item, std::string_view otherText);

// The value of the PATH parameter among an alias's "name=value" lines (the name without
// regard to case), or an empty text when there is none.
std::string aliasPath(const std::vector<std::string>& parameters);

// The folder of the alias `alias` from its parameters, as aliasPath gives it; a folder that
// does not exist raises EDatabaseError "Répertoire introuvable pour l'alias %s : %s".
std::string existingAliasPath(std::string_view alias, const std::vector<std::string>& parameters);

} // namespace qb::tableexport
