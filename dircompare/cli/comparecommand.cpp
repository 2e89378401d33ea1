// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/cli/comparecommand.h"

#include "dircompare/comparisongrid.h"
#include "dircompare/contentcheck.h"
#include "dircompare/listing.h"
#include "dircompare/loading.h"
#include "dircompare/matching.h"
#include "platform/core/commandline.h"
#include "platform/core/errors.h"
#include "platform/core/filebytes.h"

#include <cerrno>
#include <optional>
#include <string_view>

namespace qb::dircompare {

namespace {

constexpr std::string_view kUsage =
    "Usage : quillbox-compare [--recursive] [--content]\n"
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
    "  --mode MODE      les lignes listées : tous (par défaut) les fichiers, les fichiers\n"
    "                   differents, ou les fichiers semblables\n"
    "  -h, --help       écrit cette aide\n"
    "  --version        écrit la version\n";

struct Options {
    bool help = false;
    bool version = false;
    bool recursive = false;
    bool content = false;
    MatchMode mode = MatchMode::AllFiles;
    std::vector<std::string> directories;
};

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

Options parse(const std::vector<std::string>& arguments) {
    Options options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (optionsEnded || word == "-" || word.empty() || word[0] != '-') {
            options.directories.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "-h" || word == "--help") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "-r" || word == "--recursive") {
            options.recursive = true;
        } else if (word == "--content") {
            options.content = true;
        } else if (word == "--mode") {
            if (i + 1 >= arguments.size()) {
                throw UsageError("l'option --mode attend une valeur");
            }
            options.mode = modeNamed(arguments[++i]);
        } else if (word.starts_with("--mode=")) {
            options.mode = modeNamed(std::string_view(word).substr(7));
        } else {
            throw UsageError("option inconnue : " + word);
        }
    }
    if (!options.help && !options.version && options.directories.size() != 2) {
        throw UsageError("il faut deux répertoires, la source et la destination");
    }
    return options;
}

// The listing goes out as it is made, in blocks: a comparison of many files never waits
// whole in memory.
class ListingOutput {
public:
    explicit ListingOutput(int fd) : fd_(fd) {}

    void line(const std::string& text) {
        buffer_.append(text);
        buffer_.append("\r\n");
        if (buffer_.size() >= blockSize) {
            flush();
        }
    }
    void flush() {
        if (!writeAll(fd_, buffer_.data(), buffer_.size())) {
            throw EInOutError::fromErrno(errno);
        }
        buffer_.clear();
    }

private:
    static constexpr std::size_t blockSize = 64 * 1024;
    int fd_;
    std::string buffer_;
};

void readSide(ComparisonSide& side, const std::string& directory, bool recursive,
              std::ostream& errors, bool& failed, UnreadableFolders& unreadable) {
    side.setPattern(joinPattern(directory, "*.*"));
    try {
        if (recursive) {
            loadTreeOrFail(side.pattern(), side.list, {}, &unreadable);
        } else {
            loadDirectoryOrFail(side.pattern(), side.list);
        }
    } catch (const EInOutError& error) {
        errors << "quillbox-compare: " << directory << ": " << error.what() << '\n';
        failed = true;
    }
}

} // namespace

int runCompareCommand(const std::vector<std::string>& arguments,
                      const CompareCommandContext& context) {
    Options options;
    try {
        options = parse(arguments);
    } catch (const UsageError& error) {
        reportUsageError(context.errors, "quillbox-compare", error);
        return compareTrouble;
    }
    if (options.help || options.version) {
        const bool written = options.help
                                 ? writeHelp(context.standardOutput, kUsage)
                                 : writeVersion(context.standardOutput, "quillbox-compare");
        return written ? compareAlike : compareTrouble;
    }

    Comparison comparison;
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
    readSide(comparison.source, options.directories[0], options.recursive, context.errors, failed,
             unreadable);
    readSide(comparison.target, options.directories[1], options.recursive, context.errors, failed,
             unreadable);
    if (failed) {
        return compareTrouble;
    }
    // What could not be read is told, and the listing of the rest still written: a script
    // learns from the code that it is not the whole comparison.
    for (const std::string& folder : unreadable) {
        context.errors << "quillbox-compare: Répertoire illisible : " << folder << '\n';
    }
    std::vector<std::string> unreadableFiles;
    if (options.content) {
        unreadableFiles = checkContent(comparison);
    }
    for (const std::string& file : unreadableFiles) {
        context.errors << "quillbox-compare: Fichier illisible : " << file << '\n';
    }
    const bool incomplete = !unreadable.empty() || !unreadableFiles.empty();
    const bool alike = sidesAlike(comparison.source.list, comparison.target.list);
    comparison.mode = options.mode;
    comparison.match();
    try {
        ListingOutput output(context.standardOutput);
        forEachListingLine(comparison, comparison.source.pattern(), comparison.target.pattern(),
                           [&](const std::string& text) { output.line(text); });
        output.flush();
    } catch (const EInOutError& error) {
        context.errors << "quillbox-compare: " << error.what() << '\n';
        return compareTrouble;
    }
    if (incomplete) {
        return compareTrouble;
    }
    return alike ? compareAlike : compareDifferent;
}

} // namespace qb::dircompare
