// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/cli/comparecommand.h"

#include "dircompare/cli/records.h"
#include "dircompare/comparisongrid.h"
#include "dircompare/contentcheck.h"
#include "dircompare/listing.h"
#include "dircompare/loading.h"
#include "dircompare/matching.h"
#include "platform/core/commandline.h"
#include "platform/core/directorylisting.h"
#include "platform/core/errors.h"
#include "platform/core/filebytes.h"

#include <cerrno>
#include <optional>
#include <string_view>

namespace qb::dircompare {

namespace {

// Turns the command's words into options, reads both directories into a Comparison, optionally
// checks the contents of pairs, then writes the listing or the records and returns the exit code.
// Bad words leave parse() as a UsageError inside startCommand(), while reading and writing errors
// are caught here and become compareTrouble. The order matters: both sides are read first, then
// contents are checked, then likeness is judged, and only then are the lines matched under the
// chosen mode and written.
constexpr std::string_view kUsage =
    "Usage : quillbox-compare [--recursive] [--content] [--all] [--null]\n"
    "                         [--mode tous|differents|semblables] REP1 REP2\n"
    "        quillbox-compare --help | --version\n"
    "\n"
    "Compare les fichiers de REP1 (la source) et de REP2 (la destination) comme la fenêtre\n"
    "de comparaison de répertoires, et écrit son listing sur la sortie standard.\n"
    "Code de sortie : 0 quand les deux côtés sont semblables, 1 quand ils diffèrent,\n"
    "2 en cas d'erreur, aussi quand un répertoire ou un fichier à comparer ne peut pas\n"
    "être lu (le listing de ce qui a pu l'être est écrit).\n"
    "\n"
    "  -r, --recursive  les arborescences entières, chaque fichier nommé par son chemin\n"
    "                   sous son répertoire\n"
    "  --content        les paires de même date sont aussi comparées octet par octet\n"
    "  -a, --all        aussi les fichiers et les dossiers cachés (nom commençant par « . »)\n"
    "  -z, --null       une fiche par paire pour les scripts, terminée par un octet nul :\n"
    "                   état (< > M =), chemin, taille et date (secondes depuis 1970) de\n"
    "                   chaque côté, séparés par des tabulations, les noms tels quels\n"
    "  --mode MODE      les lignes listées : tous (par défaut) les fichiers, les fichiers\n"
    "                   differents, ou les fichiers semblables\n"
    "  -h, --help       écrit cette aide\n"
    "  --version        écrit la version\n"
    "\n"
    "Dans le listing, un octet de nom qui n'est pas de l'UTF-8 ou un caractère de contrôle\n"
    "s'écrit \\ooo (en octal) et « \\ » s'écrit « \\\\ ».\n";

enum Option { optRecursive, optContent, optAll, optNull, optMode, optHelp, optVersion };

// The trailing true marks an option that takes a value, which parse() finds in option.value; '\0'
// gives --mode no short letter.
constexpr OptionSpec kOptions[] = {
    {optRecursive, "recursive", 'r'}, {optContent, "content"},       {optAll, "all", 'a'},
    {optNull, "null", 'z'},           {optMode, "mode", '\0', true}, {optHelp, "help", 'h'},
    {optVersion, "version"},
};

struct Options {
    HelpOrVersion asked;
    bool recursive = false;
    bool content = false;
    HiddenEntries hidden = HiddenEntries::Skipped;
    bool records = false;
    MatchMode mode = MatchMode::AllFiles;
    std::vector<std::string> directories;
};

// Takes the exact lower-case words, "différents" with or without its accent; anything else, an
// empty value included, throws UsageError.
MatchMode modeNamed(std::string_view name) {
    if (name == "tous") {
        return MatchMode::AllFiles;
    }
    if (name == "differents" || name == "différents") {
        return MatchMode::DifferentFiles;
    }
    if (name == "semblables") {
        return MatchMode::AlikeFiles;
    }
    throw UsageError("--mode : « " + std::string(name) +
                     " » n'est ni tous, ni differents, ni semblables");
}

// Options apply in the order given, so a repeated --mode keeps the last value: "--mode tous --mode
// semblables" lists the alike files. An unknown mode throws even when --help is also given, if
// parsing reaches it.
Options parse(const std::vector<std::string>& arguments) {
    const CommandLine line = parseCommandLine(arguments, kOptions);
    Options options;
    for (const GivenOption& option : line.options) {
        switch (option.id) {
        case optRecursive:
            options.recursive = true;
            break;
        case optContent:
            options.content = true;
            break;
        case optAll:
            options.hidden = HiddenEntries::Listed;
            break;
        case optNull:
            options.records = true;
            break;
        case optMode:
            options.mode = modeNamed(option.value);
            break;
        case optHelp:
            options.asked.help = true;
            break;
        case optVersion:
            options.asked.version = true;
            break;
        }
    }
    options.directories = line.operands;
    // Help and version need no directories, so the count is checked only when neither was asked
    // for.
    if (!options.asked.help && !options.asked.version && options.directories.size() != 2) {
        throw UsageError("il faut deux répertoires, la source et la destination");
    }
    return options;
}

// The listing goes out as it is made, in blocks: a comparison of many files never waits
// whole in memory.
class ListingOutput {
public:
    // `end` is kept as a view, not copied: its characters must outlive this object, as the string
    // literals passed below do.
    ListingOutput(int fd, std::string_view end) : fd_(fd), end_(end) {}

    void line(const std::string& text) {
        buffer_.append(text);
        buffer_.append(end_);
        // The check comes after the append, so a line is never split between two flushes: 65,530
        // bytes held plus a line of 20 and its CR LF make 65,552, written together.
        if (buffer_.size() >= blockSize) {
            flush();
        }
    }
    // No destructor does this, so the writer must call it after the last line or up to a block of
    // text is lost. errno is read straight after the failed write, before another call can change
    // it.
    void flush() {
        if (!writeAll(fd_, buffer_.data(), buffer_.size())) {
            throw EInOutError::fromErrno(errno);
        }
        buffer_.clear();
    }

private:
    static constexpr std::size_t blockSize = 64 * 1024;
    int fd_;
    std::string_view end_;
    std::string buffer_;
};

// A directory that cannot be read sets `failed` instead of throwing further, so the caller can go
// on to the other side and report both. Folders below it that fail in a recursive read go into
// `unreadable`, which both sides share, and do not set `failed`.
void readSide(ComparisonSide& side, const std::string& directory, const Options& options,
              std::ostream& errors, bool& failed, UnreadableFolders& unreadable) {
    side.setPattern(joinPattern(directory, "*.*"));
    try {
        if (options.recursive) {
            loadTreeOrFail(side.pattern(), side.list, {}, &unreadable, options.hidden);
        } else {
            loadDirectoryOrFail(side.pattern(), side.list, options.hidden);
        }
    } catch (const EInOutError& error) {
        errors << "quillbox-compare: " << directory << ": " << error.what() << '\n';
        failed = true;
    }
}

void writeListing(const Comparison& comparison, const Options& options, int fd) {
    // The length is given explicitly because a view made from "\0" alone would stop at the NUL and
    // be empty, leaving the records unseparated.
    if (options.records) {
        // A record ends with NUL, the one byte no name can hold.
        ListingOutput output(fd, std::string_view("\0", 1));
        forEachRecord(comparison, [&](const std::string& record) { output.line(record); });
        output.flush();
        return;
    }
    ListingOutput output(fd, "\r\n");
    forEachListingLine(
        comparison, comparison.source.pattern(), comparison.target.pattern(),
        [&](const std::string& text) { output.line(text); }, ListingNames::Escaped);
    output.flush();
}

} // namespace

int runCompareCommand(const std::vector<std::string>& arguments,
                      const CompareCommandContext& context) {
    // The start every command shares ends a bad command line with usageExitCode, an answer with 0.
    static_assert(compareTrouble == usageExitCode && compareAlike == 0);
    Options options;
    const CommandStart command{"quillbox-compare", kUsage, compareTrouble};
    // The lambda fills `options` as a side effect while handing back only the help and version
    // flags; past this block `options` holds the parsed words and exactly two directories.
    if (const std::optional<int> answered =
            startCommand(command, context.standardOutput, context.errors,
                         [&] { return (options = parse(arguments)).asked; })) {
        return *answered;
    }

    Comparison comparison;
    // Checked before anything is read, and only for whole trees: without --recursive, one
    // directory may lie inside the other.
    if (options.recursive) {
        const std::string nested =
            nestedTreesMessage(options.directories[0], options.directories[1]);
        if (!nested.empty()) {
            context.errors << "quillbox-compare: " << nested << '\n';
            return compareTrouble;
        }
    }
    bool failed = false;
    UnreadableFolders unreadable;
    readSide(comparison.source, options.directories[0], options, context.errors, failed,
             unreadable);
    readSide(comparison.target, options.directories[1], options, context.errors, failed,
             unreadable);
    // Tested after both reads, so two bad directories give two messages in one run. Nothing is
    // listed in this case.
    if (failed) {
        return compareTrouble;
    }
    // What could not be read is told, and the listing of the rest still written: a script
    // learns from the code that it is not the whole comparison.
    for (const std::string& folder : unreadable) {
        context.errors << "quillbox-compare: Répertoire illisible : " << folder << '\n';
    }
    std::vector<std::string> unreadableFiles;
    // Comes before sidesAlike() and match(), so that what the check finds in pairs of the same
    // date can count in both the exit code and the listing.
    if (options.content) {
        unreadableFiles = checkContent(comparison);
    }
    for (const std::string& file : unreadableFiles) {
        context.errors << "quillbox-compare: Fichier illisible : " << file << '\n';
    }
    const bool incomplete = !unreadable.empty() || !unreadableFiles.empty();
    // Judged on the full lists, not on the lines listed: with --mode semblables, sides that differ
    // still give 1 although only alike files are shown.
    const bool alike = sidesAlike(comparison.source.list, comparison.target.list);
    comparison.mode = options.mode;
    // match() needs the mode set just above; the lines written below come from its pairing.
    comparison.match();
    try {
        // Blocks already written stay on the output when a later one fails, so a reader may hold a
        // partial listing along with code 2.
        writeListing(comparison, options, context.standardOutput);
    } catch (const EInOutError& error) {
        context.errors << "quillbox-compare: " << error.what() << '\n';
        return compareTrouble;
    }
    // Takes precedence over the likeness: if all that could be read is alike but one folder could
    // not be read, the code is 2, not 0.
    if (incomplete) {
        return compareTrouble;
    }
    return alike ? compareAlike : compareDifferent;
}

} // namespace qb::dircompare
