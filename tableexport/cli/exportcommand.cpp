// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/cli/exportcommand.h"

#include "platform/core/commandline.h"
#include "platform/core/errors.h"
#include "platform/db/codepage.h"
#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/table.h"
#include "tableexport/Ascifile.h"
#include "tableexport/exporterrors.h"
#include "tableexport/exportfile.h"
#include "tableexport/runchoices.h"
#include "tableexport/textcolumns.h"

#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

namespace qb::tableexport {

namespace {

// Turns the command's words into one export per table and an exit code. The words are parsed into
// Options and checked together before a table is touched, so a usage error leaves nothing written.
// The run then takes the tables in the order given: each name is resolved through the session,
// given its output, and written either as records by TAsciiFile or as a structure listing. A
// refused table is reported and the next one still goes ahead. The tables of a run share one
// standard output and the record of the files already written.
constexpr std::string_view kUsage =
    "Usage : quillbox-export [--fixed | --separator C] [--header] [--quote-all]\n"
    "                        [--oem | --oem-to-ansi] [--encoding utf-8|windows-1252]\n"
    "                        [--structure] [-o CHEMIN] TABLE...\n"
    "        quillbox-export --help | --version\n"
    "\n"
    "Exporte chaque TABLE Paradox en texte, comme la fenêtre « Exportation d'une table ».\n"
    "TABLE est le chemin d'une table, ou ALIAS:NOM pour la table NOM du répertoire d'un alias.\n"
    "\n"
    "  --fixed            fichier à largeur fixe (par défaut)\n"
    "  --separator C      fichier à séparateur : le caractère C entre deux valeurs\n"
    "  --header           une première ligne avec les noms des champs\n"
    "  --quote-all        toutes les valeurs entre guillemets, pas seulement les textes\n"
    "  --oem              les textes dans la page de codes OEM (DOS)\n"
    "  --oem-to-ansi      répare les textes saisis sous DOS et enregistrés en ANSI\n"
    "  --encoding CODAGE  utf-8 (par défaut) ou windows-1252 (\"?\" pour un caractère\n"
    "                     que windows-1252 n'a pas)\n"
    "  --structure        la structure de chaque table au lieu de ses données\n"
    "  -o CHEMIN          le fichier écrit (une table) ou le répertoire qui reçoit NOM.TXT\n"
    "                     pour chaque table (plusieurs) ; sans -o, la sortie standard\n"
    "  -h, --help         écrit cette aide\n"
    "  --version          écrit la version\n";

// Said when another table of the same run already wrote that file.
constexpr std::string_view kOutputTaken = "Le fichier %s reçoit déjà la table %s";

// `fixed` serves only the checks: the layout follows from whether `separator` is set, so a run
// with neither option is fixed width. Without `output`, everything goes to standard output.
struct Options {
    bool help = false;
    bool version = false;
    bool fixed = false;
    std::optional<std::string> separator;
    bool header = false;
    bool quoteAll = false;
    std::optional<std::string> conversionOption; // the option that chose the conversion
    TConversion conversion = TConversion::None;
    TEncoding encoding = TEncoding::Utf8;
    bool structure = false;
    std::optional<std::string> output;
    std::vector<std::string> tables;
};

// The value of an option given as "--name value" or "--name=value".
std::string valueOf(const std::vector<std::string>& arguments, std::size_t& i,
                    std::string_view name) {
    const std::string& word = arguments[i];
    // In "--encoding=utf-8" the sign stands at index 10, the length of the name, and the value
    // starts at 11. "--encoding=" gives an empty value, not an error here.
    if (word.size() > name.size() && word[name.size()] == '=') {
        return word.substr(name.size() + 1);
    }
    if (i + 1 >= arguments.size()) {
        throw UsageError("l'option " + std::string(name) + " attend une valeur");
    }
    // Moves the parser's own index onto the value, so that its loop does not read the word again
    // as an option or a table. The word is taken whatever it looks like: "--separator -" gives
    // "-".
    return arguments[++i];
}

// The character after the name must be "=", so "--separators" does not match "--separator" and
// ends as an unknown option.
bool isOption(std::string_view word, std::string_view name) {
    return word == name || (word.size() > name.size() && word.substr(0, name.size()) == name &&
                            word[name.size()] == '=');
}

// Repeating the same option is harmless; a different one is refused, with both named in the order
// they were typed.
void chooseConversion(Options& options, const std::string& option, TConversion conversion) {
    if (options.conversionOption && *options.conversionOption != option) {
        throw UsageError(*options.conversionOption + " et " + option + " s'excluent");
    }
    options.conversionOption = option;
    options.conversion = conversion;
}

// Only the letters A to Z are lowered, so "UTF-8" and "Cp1252" are accepted; the refusal quotes
// the name as it was typed.
TEncoding encodingNamed(const std::string& name) {
    std::string lower;
    for (const char c : name) {
        lower += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    if (lower == "utf-8" || lower == "utf8") {
        return TEncoding::Utf8;
    }
    if (lower == "windows-1252" || lower == "cp1252") {
        return TEncoding::Windows1252;
    }
    throw UsageError("--encoding : « " + name + " » n'est ni utf-8 ni windows-1252");
}

// Runs once all the words are read, so the order of the options on the line does not matter. The
// first rule broken is the one reported.
void checkCombinations(const Options& options) {
    if (options.fixed && options.separator) {
        throw UsageError("--fixed et --separator s'excluent");
    }
    if (options.separator && !isSingleCharacter(*options.separator)) {
        throw UsageError("--separator : " + std::string(messages::badSeparator));
    }
    // The separator is written in the file's encoding like every other character.
    if (options.separator && options.encoding == TEncoding::Windows1252 &&
        *options.separator != "?" && fromUtf8(*options.separator, CodePage::ansi()) == "?") {
        // A character the page lacks, such as "→", converts to "?". A separator typed as "?" gives
        // the same result rightly, which is why the condition lets it through.
        throw UsageError("--separator : « " + *options.separator +
                         " » n'existe pas en windows-1252");
    }
    // The writer never re-encodes OEM bytes, so the requested encoding would be silently ignored.
    // --oem-to-ansi has no such conflict, because its result is UTF-8 again.
    if (options.conversion == TConversion::Ansi2Oem && options.encoding == TEncoding::Windows1252) {
        throw UsageError("--oem écrit les octets de la page OEM : il ne se combine pas avec "
                         "--encoding windows-1252");
    }
    if (options.structure) {
        // The listing has no columns, separators, labels or conversion to apply them to.
        const std::vector<std::pair<bool, std::string>> contentsOnly = {
            {options.fixed, "--fixed"},
            {options.separator.has_value(), "--separator"},
            {options.header, "--header"},
            {options.quoteAll, "--quote-all"},
            {options.conversionOption.has_value(), options.conversionOption.value_or("")},
        };
        // The conversion is named by the option the user typed. --encoding and -o are not in the
        // list because a listing obeys them too.
        for (const auto& [given, name] : contentsOnly) {
            if (given) {
                throw UsageError("--structure ne se combine pas avec " + name);
            }
        }
    }
    if (options.tables.empty()) {
        throw UsageError("aucune table à exporter");
    }
}

// Reads the words once, from left to right. When --separator, --encoding or -o is repeated, the
// last value wins. A word that cannot be understood throws at once, even after --help.
Options parse(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // An empty word and a lone "-" count as tables. After "--" every word does, which lets a
        // table's name begin with "-".
        if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
            options.tables.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "-h" || word == "--help") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "--fixed") {
            options.fixed = true;
        } else if (isOption(word, "--separator")) {
            options.separator = valueOf(arguments, i, "--separator");
        } else if (word == "--header") {
            options.header = true;
        } else if (word == "--quote-all") {
            options.quoteAll = true;
        } else if (word == "--oem") {
            chooseConversion(options, word, TConversion::Ansi2Oem);
        } else if (word == "--oem-to-ansi") {
            chooseConversion(options, word, TConversion::Oem2Ansi);
        } else if (isOption(word, "--encoding")) {
            options.encoding = encodingNamed(valueOf(arguments, i, "--encoding"));
        } else if (word == "--structure") {
            options.structure = true;
        } else if (word == "-o") {
            options.output = valueOf(arguments, i, "-o");
        } else if (word.size() > 2 && word.substr(0, 2) == "-o" && word[2] != '-') {
            // The joined form: "-oOUT.TXT" gives "OUT.TXT". A path that begins with "-" must be
            // given as a separate word, since "-o-x" is refused as unknown.
            options.output = word.substr(2);
        } else {
            throw UsageError("option inconnue : " + word);
        }
    }
    // Help and version need no table, so "--help" alone would fail these checks.
    if (!options.help && !options.version) {
        checkCombinations(options);
    }
    return options;
}

// Where a TABLE argument points: ALIAS:NAME when nothing before the ":" holds a "/" and
// the alias exists, else a path.
struct TableArgument {
    std::string alias; // empty for a path
    std::string name;  // the table within the alias's folder, or the path
};

TableArgument readTableArgument(const std::string& argument, const Session& session) {
    const auto colon = argument.find(':');
    // When there is no "/", find returns npos, the largest value, and the test holds.
    // "DATA:SUB/T.DB" has its colon at 4 and its slash at 8, so DATA may be an alias; "./A:B.DB"
    // has its slash first and is a path.
    if (colon != std::string::npos && colon > 0 && argument.find('/') > colon) {
        const std::string alias = argument.substr(0, colon);
        if (session.hasAlias(alias)) {
            return {alias, argument.substr(colon + 1)};
        }
    }
    // A prefix that is no known alias stays part of the path, so a file with ":" in its name can
    // still be reached.
    return {{}, argument};
}

// A path goes to the table as it stands, a plain name is given along with its alias, and a name
// holding a "/" is first placed under the alias's folder.
void nameTable(TTable& table, const TableArgument& argument, const Session& session) {
    if (argument.alias.empty()) {
        table.setTableName(argument.name);
        return;
    }
    table.setDatabaseName(argument.alias);
    if (argument.name.find('/') == std::string::npos) {
        table.setTableName(argument.name);
        return;
    }
    // A name with folders of its own is still read below the alias's folder, which the
    // table would otherwise leave aside for the name alone.
    const std::string folder =
        existingAliasPath(argument.alias, session.getAliasParams(argument.alias));
    if (folder.empty()) {
        throw dbErrors::aliasWithoutPath(argument.alias);
    }
    table.setTableName(outputPath(folder, argument.name));
}

// Keeps references to the options and the context, so both must outlive the run. Standard output
// is borrowed: it is never closed here, and the tables follow one another in it.
class ExportRun {
public:
    ExportRun(const Options& options, const ExportCommandContext& context)
        : options_(options), context_(context),
          standardOutput_(context.standardOutput, ExportFile::Borrowed{}) {}

    // Exports every table; true when none was refused.
    bool exportAll() {
        bool allDone = true;
        for (const std::string& argument : options_.tables) {
            // The try is inside the loop so that a refusal costs one table only. An exception that
            // is not an Error still ends the whole run.
            try {
                exportOne(argument);
            } catch (const Error& error) {
                context_.errors << argument << ": " << error.what() << '\n';
                allDone = false;
            }
        }
        return allDone;
    }

private:
    // The file of a table, or nothing for standard output.
    std::optional<std::string> outputFor(const TableArgument& table) const {
        if (!options_.output) {
            return std::nullopt;
        }
        // The number of arguments decides what -o means, even if some tables are refused later: a
        // file for one table, a folder for several.
        if (options_.tables.size() == 1) {
            return options_.output;
        }
        // The folders and the extension are dropped: "A/CLIENTS.DB" goes to "CLIENTS.TXT" in the
        // output folder.
        const std::string stem = std::filesystem::path(table.name).stem().string();
        return outputPath(*options_.output, stem + ".TXT");
    }

    void exportOne(const std::string& argument) {
        const TableArgument name = readTableArgument(argument, context_.session);
        const std::optional<std::string> output = outputFor(name);
        if (output) {
            // "A/T.DB" and "B/T.DB" both lead to T.TXT; without this test the second export would
            // replace the first.
            const auto taken = written_.find(*output);
            if (taken != written_.end()) {
                throw EExportError(formatMessage(kOutputTaken, {*output, taken->second}));
            }
        }
        TTable table(&context_.session);
        table.setFormatSettings(&context_.settings);
        nameTable(table, name, context_.session);
        if (options_.structure) {
            listStructure(table, output);
        } else {
            exportRecords(table, output);
        }
        // Reached only when nothing was thrown, so a refused table leaves its file name free for a
        // later one.
        if (output) {
            written_.emplace(*output, argument);
        }
    }

    void exportRecords(TTable& table, const std::optional<std::string>& output) {
        // Declared before the writer, which is given its address and reads the table through it
        // during the export.
        TDataSource source(&table);
        TAsciiFile writer;
        writer.setDataSource(&source);
        writer.setFileType(options_.separator ? TFileType::CSV : TFileType::Fixed);
        if (options_.separator) {
            writer.setSeparator(*options_.separator);
        }
        writer.setHeaders(options_.header);
        writer.setQuoteAll(options_.quoteAll);
        writer.setConversion(options_.conversion);
        writer.setEncoding(options_.encoding);
        // Export makes its own file, which takes the old one's place only once every record is
        // written. ExportTo writes to the shared output and flushes it after the last record,
        // leaving it open for the next table.
        if (output) {
            writer.setFileName(*output);
            writer.Export();
        } else {
            writer.ExportTo(standardOutput_);
        }
    }

    // As the window's listing, except that a table that cannot be opened is refused with
    // its reason instead of leaving a file of the header alone.
    void listStructure(TTable& table, const std::optional<std::string>& output) {
        // Opened before the output file is made, so a failure here leaves an existing file
        // untouched.
        table.open();
        if (!output) {
            // The shell may have sent standard output into the table or a companion such as its
            // .MB file. Device and inode numbers are compared, so the name used does not matter.
            if (standardOutput_.belongsToTable(table.filePath())) {
                throw EExportError(formatMessage(messages::tableFile, {table.filePath()}));
            }
            WriteStructure(standardOutput_, table, options_.encoding);
            return;
        }
        ExportFile out(*output);
        // Must come before the listing is written and put in place, or it could take the place of
        // the table just opened.
        if (out.belongsToTable(table.filePath())) {
            throw EExportError(formatMessage(messages::tableFile, {*output}));
        }
        out.replace();
        WriteStructure(out, table, options_.encoding);
    }

    const Options& options_;
    const ExportCommandContext& context_;
    ExportFile standardOutput_;
    std::map<std::string, std::string> written_; // output file, the table that wrote it
};

} // namespace

int runExportCommand(const std::vector<std::string>& arguments,
                     const ExportCommandContext& context) {
    Options options;
    // Only the parsing is covered: refusals of tables are handled inside the run and give another
    // code.
    try {
        options = parse(arguments);
    } catch (const UsageError& error) {
        reportUsageError(context.errors, "quillbox-export", error);
        return exportBadCommandLine;
    }
    // Either option ends the command before a table is opened, even if tables were named; with
    // both, the help is written.
    if (options.help || options.version) {
        const bool written = options.help ? writeHelp(context.standardOutput, kUsage)
                                          : writeVersion(context.standardOutput, "quillbox-export");
        return written ? exportAllDone : exportTableRefused;
    }
    ExportRun run(options, context);
    return run.exportAll() ? exportAllDone : exportTableRefused;
}

} // namespace qb::tableexport
