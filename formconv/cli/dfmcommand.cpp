// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/cli/dfmcommand.h"

#include "formconv/binarytotext.h"
#include "formconv/filestreams.h"
#include "formconv/formfiles.h"
#include "formconv/objectstream.h"
#include "platform/core/errors.h"
#include "platform/core/replacingfile.h"
#include "quillbox_version.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace qb::formconv {

namespace {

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
    "               formulaire tel quel), pour les différences de git (textconv)\n"
    "  -h, --help   écrit cette aide\n"
    "  --version    écrit la version\n";

constexpr std::size_t kCopyChunk = 65536;
constexpr std::string_view kStandardOutput = "(sortie standard)";

enum class Kind { Resource, ObjectStream, Other };

// Tells the two binary forms by their first bytes; anything else is taken for a text.
Kind sniff(InputStream& in) {
    std::array<std::uint8_t, 4> head{};
    std::size_t got = 0;
    while (got < head.size()) {
        const std::size_t now = in.read(head.data() + got, head.size() - got);
        if (now == 0) {
            break;
        }
        got += now;
    }
    in.seek(0);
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
    while (const std::size_t got = in.read(chunk.data(), chunk.size())) {
        if (out.write(chunk.data(), got) != got) {
            throw qb::EWriteError();
        }
    }
}

// Standard output sent into the very file being printed (`>> MAIN.DFM`) would grow it with
// its own text: refused, as cat refuses it.
void refuseOutputIntoInput(const std::string& path, const FileInputStream& in,
                           const FileOutputStream& out) {
    struct stat written {};
    if (::fstat(out.fd(), &written) != 0 || !S_ISREG(written.st_mode)) {
        return;
    }
    const struct stat read = in.info();
    if (read.st_dev == written.st_dev && read.st_ino == written.st_ino) {
        throw qb::EOwnInputError(std::string(kStandardOutput), path);
    }
}

void catFile(const std::string& path, OutputStream& out) {
    FileInputStream in = openFormFile(path);
    const auto* file = dynamic_cast<const FileOutputStream*>(&out);
    if (file != nullptr) {
        refuseOutputIntoInput(path, in, *file);
    }
    try {
        switch (sniff(in)) {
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
    } catch (const qb::EWriteError&) {
        if (file != nullptr) {
            throwWriteFailure(*file);
        }
        throw;
    }
}

// Help and version go to standard output and end the command, failing only when they
// cannot be written.
int writeAnswer(OutputStream& out, std::string_view text) {
    return out.write(text.data(), text.size()) == text.size() ? 0 : 1;
}

} // namespace

int runDfmCommand(const std::vector<std::string>& arguments, OutputStream& out,
                  std::ostream& errors) {
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        return writeAnswer(out, kUsage);
    }
    if (!arguments.empty() && arguments[0] == "--version") {
        return writeAnswer(out, std::string("quillbox-dfm (Quillbox) ") + kQuillboxVersion + "\n");
    }
    const std::string mode = arguments.empty() ? std::string() : arguments[0];
    if ((mode != "--to-text" && mode != "--to-binary" && mode != "--cat") || arguments.size() < 2) {
        errors << kUsage;
        return 1;
    }

    int exitCode = 0;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& path = arguments[i];
        try {
            if (mode == "--cat") {
                catFile(path, out);
            } else {
                const Direction direction =
                    mode == "--to-text" ? Direction::FormToText : Direction::TextToForm;
                convertFile(path, outputPathFor(path, direction), direction);
            }
        } catch (const qb::Error& error) {
            errors << path << ": " << error.what() << '\n';
            exitCode = 1;
        }
    }
    return exitCode;
}

} // namespace qb::formconv
