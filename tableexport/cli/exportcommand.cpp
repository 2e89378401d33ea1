// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/cli/exportcommand.h"

#include "platform/core/commandline.h"
#include "platform/core/errors.h"
#include "platform/core/pathstatus.h"
#include "platform/db/codepage.h"
#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/table.h"
#include "tableexport/Ascifile.h"
#include "tableexport/cli/tablelookup.h"
#include "tableexport/exporterrors.h"
#include "tableexport/exportfile.h"
#include "tableexport/runchoices.h"
#include "tableexport/textcolumns.h"

#include <map>
#include <optional>
#include <unistd.h>

namespace qb::tableexport {

namespace {

constexpr std::string_view kUsage =
    "Usage : quillbox-export [--fixed | --separator C] [--header] [--quote-all]\n"
    "                        [--oem | --oem-to-ansi] [--encoding utf-8|windows-1252]\n"
    "                        [--structure] [-o CHEMIN] TABLE...\n"
    "        quillbox-export --help | --version\n"
    "\n"
    "Exporte chaque TABLE Paradox en texte, comme la fenêtre « Exportation d'une table ».\n"
    "TABLE est le chemin d'une table, ou ALIAS:NOM pour la table NOM du répertoire d'un alias\n"
    "(NOM sans égard à la casse, comme un nom DOS).\n"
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
    "                     pour chaque table (plusieurs tables, un répertoire existant ou un\n"
    "                     CHEMIN finissant par « / ») ; sans -o ou avec -o -, la sortie\n"
    "                     standard\n"
    "  -h, --help         écrit cette aide\n"
    "  --version          écrit la version\n"
    "\n"
    "Code de sortie : 0 quand chaque table a été exportée, 1 quand une table a été refusée,\n"
    "2 pour une ligne de commande incorrecte.\n";

// Said when another table of the same run already wrote that file.
constexpr std::string_view kOutputTaken = "Le fichier %s reçoit déjà la table %s";
// Said for -o naming a folder that does not exist, named as it was given.
constexpr std::string_view kFolderMissing = "Répertoire introuvable : %s";

struct Options {
    HelpOrVersion asked;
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

enum Option {
    optFixed,
    optSeparator,
    optHeader,
    optQuoteAll,
    optOem,
    optOemToAnsi,
    optEncoding,
    optStructure,
    optOutput,
    optHelp,
    optVersion,
};

constexpr OptionSpec kOptions[] = {
    {optFixed, "fixed"},
    {optSeparator, "separator", '\0', true},
    {optHeader, "header"},
    {optQuoteAll, "quote-all"},
    {optOem, "oem"},
    {optOemToAnsi, "oem-to-ansi"},
    {optEncoding, "encoding", '\0', true},
    {optStructure, "structure"},
    {optOutput, "", 'o', true},
    {optHelp, "help", 'h'},
    {optVersion, "version"},
};

Options parse(const std::vector<std::string>& arguments) {
    const CommandLine line = parseCommandLine(arguments, kOptions);
    Options options;
    for (const GivenOption& option : line.options) {
        switch (option.id) {
        case optFixed:
            options.fixed = true;
            break;
        case optSeparator:
            options.separator = option.value;
            break;
        case optHeader:
            options.header = true;
            break;
        case optQuoteAll:
            options.quoteAll = true;
            break;
        case optOem:
            chooseConversion(options, option.spelling, TConversion::Ansi2Oem);
            break;
        case optOemToAnsi:
            chooseConversion(options, option.spelling, TConversion::Oem2Ansi);
            break;
        case optEncoding:
            options.encoding = encodingNamed(option.value);
            break;
        case optStructure:
            options.structure = true;
            break;
        case optOutput:
            // "-o -" is standard output, as no -o at all.
            options.output = option.value == "-" ? std::nullopt : std::optional(option.value);
            break;
        case optHelp:
            options.asked.help = true;
            break;
        case optVersion:
            options.asked.version = true;
            break;
        }
    }
    options.tables = line.operands;
    if (!options.asked.help && !options.asked.version) {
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

// Names the table of the argument; returns the name set, the path of the file the table
// reads where it is known.
std::string nameTable(TTable& table, const TableArgument& argument, const Session& session) {
    if (argument.alias.empty()) {
        table.setTableName(argument.name);
        return argument.name;
    }
    table.setDatabaseName(argument.alias);
    const std::string folder =
        existingAliasPath(argument.alias, session.getAliasParams(argument.alias));
    if (folder.empty()) {
        // An alias of another kind: the table tells why it has no folder of tables.
        if (argument.name.find('/') != std::string::npos) {
            throw dbErrors::aliasWithoutPath(argument.alias);
        }
        table.setTableName(argument.name);
        return argument.name;
    }
    // Looked up in the alias's folder, a name with folders of its own too (the table would
    // otherwise read that one from where the command runs).
    const std::string path = tableInFolder(folder, argument.name);
    table.setTableName(path);
    return path;
}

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
    // -o names a folder that receives NAME.TXT for each table: for several tables, and for
    // one when it is written as a folder ("out/") or is one.
    bool intoFolder() const {
        return options_.output && (options_.tables.size() > 1 || options_.output->ends_with('/') ||
                                   isDirectory(*options_.output));
    }

    // The file of a table, or nothing for standard output.
    std::optional<std::string> outputFor(const std::string& tableName) const {
        if (!options_.output) {
            return std::nullopt;
        }
        if (!intoFolder()) {
            return options_.output;
        }
        return defaultOutputPath(*options_.output, tableName);
    }

    // Said before the table is opened: a folder that is not there is no fault of the table.
    void checkOutputFolder() const {
        if (intoFolder() && !isDirectory(*options_.output)) {
            throw EExportError(formatMessage(kFolderMissing, {*options_.output}));
        }
    }

    void exportOne(const std::string& argument) {
        checkOutputFolder();
        const TableArgument name = readTableArgument(argument, context_.session);
        TTable table(&context_.session);
        table.setFormatSettings(&context_.settings);
        const std::optional<std::string> output =
            outputFor(nameTable(table, name, context_.session));
        if (output) {
            const auto taken = written_.find(*output);
            if (taken != written_.end()) {
                throw EExportError(formatMessage(kOutputTaken, {*output, taken->second}));
            }
        }
        if (options_.structure) {
            listStructure(table, output);
        } else {
            exportRecords(table, output);
        }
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
    // The start every command shares ends a bad command line with usageExitCode, an answer with 0.
    static_assert(exportBadCommandLine == usageExitCode && exportAllDone == 0);
    Options options;
    const CommandStart command{"quillbox-export", kUsage, exportTableRefused};
    if (const std::optional<int> answered =
            startCommand(command, context.standardOutput, context.errors,
                         [&] { return (options = parse(arguments)).asked; })) {
        return *answered;
    }
    ExportRun run(options, context);
    return run.exportAll() ? exportAllDone : exportTableRefused;
}

} // namespace qb::tableexport
