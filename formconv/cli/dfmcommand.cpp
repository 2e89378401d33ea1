// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/cli/dfmcommand.h"

#include "formconv/binarytotext.h"
#include "formconv/filestreams.h"
#include "formconv/formfiles.h"
#include "formconv/memorystreams.h"
#include "formconv/objectstream.h"
#include "platform/core/commandline.h"
#include "platform/core/errors.h"
#include "platform/core/replacingfile.h"

#include <array>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace qb::formconv {

namespace {

// Converts form files beside themselves or prints them as text, one named file after another.
// runDfmCommand() first has parse() settle the mode and the file list, so a wrong command line
// ends the run before a file is opened. Conversions go straight to convertFile(). Printing goes
// through print(), which guards the output, to printStream(), which picks its path from the
// input's first bytes. A qb::Error from one file becomes a line on the error stream, and the loop
// goes on with the next file.
constexpr std::string_view kUsage =
    "Usage : quillbox-dfm --to-text FICHIER...\n"
    "        quillbox-dfm --to-binary FICHIER...\n"
    "        quillbox-dfm --cat FICHIER...\n"
    "        quillbox-dfm --help | --version\n"
    "\n"
    "  --to-text    convertit chaque formulaire binaire (.DFM) en texte, dans le fichier .TXT\n"
    "               de même nom, à côté de lui\n"
    "  --to-binary  convertit chaque texte de formulaire (.TXT) en formulaire binaire, dans le\n"
    "               fichier .DFM de même nom, à côté de lui\n"
    "  --cat        écrit chaque formulaire en texte sur la sortie standard (un texte de\n"
    "               formulaire tel quel), pour les différences de git (textconv) ;\n"
    "               « - » lit l'entrée standard\n"
    "  -h, --help   écrit cette aide\n"
    "  --version    écrit la version\n"
    "\n"
    "Code de sortie : 0 quand chaque fichier a été converti, 1 quand un fichier a échoué,\n"
    "2 pour une ligne de commande incorrecte.\n";

constexpr std::size_t kCopyChunk = 65536;
// These take the place of a path in qb::EOwnInputError. The line runDfmCommand() writes still
// starts with the operand as typed, so "-" for standard input.
constexpr std::string_view kStandardOutput = "(sortie standard)";
constexpr std::string_view kStandardInput = "(entrée standard)";
// A binary form read from a pipe is held whole, since the conversion moves back and forth in
// it; forms are a few kilobytes, and the largest with pictures a few megabytes.
constexpr std::size_t kHeldFormLimit = std::size_t{256} << 20;

enum class Mode { ToText, ToBinary, Cat };

// Each id ties a row of kOptions to its case in parse(): a new option needs an enumerator, a row,
// a case and its lines in kUsage.
enum Option { optToText, optToBinary, optCat, optHelp, optVersion };

constexpr OptionSpec kOptions[] = {
    {optToText, "to-text"}, {optToBinary, "to-binary"}, {optCat, "cat"},
    {optHelp, "help", 'h'}, {optVersion, "version"},
};

struct Options {
    bool help = false;
    bool version = false;
    // Empty after parse() only when help or version is set; runDfmCommand() answers those two
    // first and then dereferences it without a check.
    std::optional<Mode> mode;
    std::string modeOption; // as it was written, for the messages
    std::vector<std::string> files;
};

void chooseMode(Options& options, Mode mode, const std::string& spelling) {
    // Repeating the same mode is accepted, and only a different one is refused: --to-text followed
    // by --cat gives "--to-text et --cat s'excluent".
    if (options.mode && *options.mode != mode) {
        throw UsageError(options.modeOption + " et " + spelling + " s'excluent");
    }
    options.mode = mode;
    options.modeOption = spelling;
}

Options parse(const std::vector<std::string>& arguments) {
    const CommandLine line = parseCommandLine(arguments, kOptions);
    Options options;
    for (const GivenOption& option : line.options) {
        switch (option.id) {
        case optToText:
            chooseMode(options, Mode::ToText, option.spelling);
            break;
        case optToBinary:
            chooseMode(options, Mode::ToBinary, option.spelling);
            break;
        case optCat:
            chooseMode(options, Mode::Cat, option.spelling);
            break;
        case optHelp:
            options.help = true;
            break;
        case optVersion:
            options.version = true;
            break;
        }
    }
    options.files = line.operands;
    // Help and version need neither a mode nor files, so they return ahead of those checks. Two
    // conflicting modes have already thrown in the loop above, even with --help on the same line.
    if (options.help || options.version) {
        return options;
    }
    if (!options.mode) {
        throw UsageError("il faut --to-text, --to-binary ou --cat");
    }
    if (options.files.empty()) {
        throw UsageError("il faut au moins un fichier");
    }
    // Only --cat can take standard input, because the other modes derive the output's path from
    // the input's.
    if (*options.mode != Mode::Cat) {
        for (const std::string& file : options.files) {
            if (file == "-") {
                throw UsageError(options.modeOption +
                                 " écrit chaque conversion à côté de son fichier : il ne "
                                 "prend pas « - »");
            }
        }
    }
    return options;
}

enum class Kind { Resource, ObjectStream, Other };

using Head = std::array<std::uint8_t, 4>;

std::size_t readHead(InputStream& in, Head& head) {
    std::size_t got = 0;
    // A pipe may deliver fewer bytes than asked for, so reading goes on until the head is full or
    // a read returns 0. A result below 4 therefore means that the input itself is shorter.
    while (got < head.size()) {
        const std::size_t now = in.read(head.data() + got, head.size() - got);
        if (now == 0) {
            break;
        }
        got += now;
    }
    return got;
}

// Tells the two binary forms by their first bytes; anything else is taken for a text.
Kind kindOf(const Head& head, std::size_t got) {
    // The resource type is compared low byte first, right after the marker, so three bytes are
    // enough here while the signature below needs all four. The checks on `got` keep the zeros
    // that fill a short head from being compared as if they had been read.
    if (got >= 3 && head[0] == kResourceTypeMarker && head[1] == (kResourceTypeRawData & 0xFF) &&
        head[2] == (kResourceTypeRawData >> 8)) {
        return Kind::Resource;
    }
    if (got == 4 && std::memcmp(head.data(), kSignature.data(), 4) == 0) {
        return Kind::ObjectStream;
    }
    return Kind::Other;
}

void copyThrough(InputStream& in, OutputStream& out) {
    std::array<char, kCopyChunk> chunk{};
    // A read of 0 bytes ends the copy; a write that takes less than it was given is a failure and
    // is not retried.
    while (const std::size_t got = in.read(chunk.data(), chunk.size())) {
        if (out.write(chunk.data(), got) != got) {
            throw qb::EWriteError();
        }
    }
}

// `in` is at the start of the form, of the kind its first bytes tell.
void writeAsText(InputStream& in, Kind kind, OutputStream& out) {
    switch (kind) {
    case Kind::Resource:
        FormResourceToText(in, out);
        break;
    case Kind::ObjectStream:
        FormBinaryToText(in, out);
        break;
    case Kind::Other:
        copyThrough(in, out);
        break;
    }
}

// Prints what `in` holds from its reading position on. A stream that cannot move (a pipe)
// is sniffed from its first bytes: a text goes through as it comes, a binary form is held
// in memory for the conversion.
void printStream(InputStream& in, OutputStream& out) {
    // The starting position is kept rather than taken as 0, since standard input may be handed
    // over already partly read.
    const std::uint64_t start = in.position();
    Head head{};
    const std::size_t got = readHead(in, head);
    const Kind kind = kindOf(head, got);
    if (kind == Kind::Other) {
        // The head has already been taken from the stream, so it goes out first and the rest
        // follows. No seek is needed, which lets a text come from a pipe.
        if (out.write(head.data(), got) != got) {
            throw qb::EWriteError();
        }
        copyThrough(in, out);
        return;
    }
    bool seekable = true;
    // The attempt to go back is itself the test: EReadError means the stream cannot move. On
    // success the stream stands at the form's first byte again, where both conversions expect it.
    try {
        in.seek(start);
    } catch (const qb::EReadError&) {
        seekable = false;
    }
    if (seekable) {
        writeAsText(in, kind, out);
        return;
    }
    MemoryOutputStream held(kHeldFormLimit);
    // The head goes in before the rest, so that the memory holds the form from its first byte; the
    // stream is already past those bytes and cannot give them again.
    held.write(head.data(), got);
    copyThrough(in, held);
    MemoryInputStream form(held.bytes());
    writeAsText(form, kind, out);
}

// Standard output sent into the very file being printed (`>> MAIN.DFM`) would grow it with
// its own text: refused, as cat refuses it.
void refuseOutputIntoInput(const std::string& inputName, const struct stat& read,
                           const FileOutputStream* out) {
    struct stat written {};
    if (out == nullptr || !S_ISREG(read.st_mode) || ::fstat(out->fd(), &written) != 0 ||
        !S_ISREG(written.st_mode)) {
        return;
    }
    // Device and inode together identify a file whatever path or redirection led to it, so
    // comparing names would not do. Pipes and terminals have passed above, as has an output that
    // fstat cannot describe.
    if (read.st_dev == written.st_dev && read.st_ino == written.st_ino) {
        throw qb::EOwnInputError(std::string(kStandardOutput), inputName);
    }
}

void print(InputStream& in, const std::string& inputName, OutputStream& out) {
    // Stays null when the output is not a file stream; the own-input check then lets it pass, and
    // a write failure keeps its plain error. Standard input wrapped as a FileInputStream is
    // checked like a named file.
    const auto* file = dynamic_cast<const FileOutputStream*>(&out);
    if (const auto* input = dynamic_cast<const FileInputStream*>(&in)) {
        refuseOutputIntoInput(inputName, input->info(), file);
    }
    try {
        printStream(in, out);
    } catch (const qb::EWriteError&) {
        // For a file output, throwWriteFailure() gets the stream itself to report on, in place of
        // the general write error.
        if (file != nullptr) {
            throwWriteFailure(*file);
        }
        throw;
    }
}

// Help and version go to standard output and end the command, failing only when they
// cannot be written.
int writeAnswer(OutputStream& out, std::string_view text) {
    return out.write(text.data(), text.size()) == text.size() ? dfmAllDone : dfmFileFailed;
}

} // namespace

int runDfmCommand(const std::vector<std::string>& arguments, const DfmCommandContext& context) {
    Options options;
    try {
        options = parse(arguments);
    } catch (const UsageError& error) {
        reportUsageError(context.errors, "quillbox-dfm", error);
        return dfmBadCommandLine;
    }
    if (options.help) {
        return writeAnswer(context.standardOutput, kUsage);
    }
    if (options.version) {
        return writeAnswer(context.standardOutput, versionLine("quillbox-dfm"));
    }

    // Goes from 0 to 1 at the first failure and is not reset: of three files with only the second
    // failing, the third is still done and the result is 1.
    int exitCode = dfmAllDone;
    for (const std::string& path : options.files) {
        try {
            if (*options.mode == Mode::Cat) {
                if (path == "-") {
                    print(context.standardInput, std::string(kStandardInput),
                          context.standardOutput);
                } else {
                    FileInputStream in = openFormFile(path);
                    print(in, path, context.standardOutput);
                }
            } else {
                // The Cat mode was taken by the branch above, so whatever is not ToText here is
                // ToBinary.
                const Direction direction =
                    *options.mode == Mode::ToText ? Direction::FormToText : Direction::TextToForm;
                convertFile(path, outputPathFor(path, direction), direction);
            }
        } catch (const qb::Error& error) {
            context.errors << path << ": " << error.what() << '\n';
            exitCode = dfmFileFailed;
        }
    }
    return exitCode;
}

} // namespace qb::formconv
