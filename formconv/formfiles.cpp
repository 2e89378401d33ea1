// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/formfiles.h"

#include "formconv/binarytotext.h"
#include "formconv/filestreams.h"
#include "formconv/texttobinary.h"
#include "platform/core/errors.h"
#include "platform/core/readablefile.h"
#include "platform/core/replacingfile.h"
#include "platform/core/siblingname.h"

#include <optional>

namespace qb::formconv {

// Turns a form file into form text or back, as the direction says. The direction also gives the
// extensions, from which the output's path is derived. convertFile opens the source first, lets
// the conversion write into a replacement of the output, and commits that only once the conversion
// has returned. Its catch clauses turn failures of the replacement and of the writes into errors
// that name the system's reason.
std::string_view sourceExtension(Direction direction) {
    return direction == Direction::FormToText ? ".DFM" : ".TXT";
}

std::string_view outputExtension(Direction direction) {
    return direction == Direction::FormToText ? ".TXT" : ".DFM";
}

std::string changeFileExt(std::string_view path, std::string_view extension) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A full stop in a folder's name is no extension: "FORMS.V1/MAIN" has its dot at 5, before the
    // slash at 8, so ".TXT" is appended.
    const bool inName =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string result(inName ? path.substr(0, dot) : path);
    result += extension;
    return result;
}

std::string outputPathFor(std::string_view sourcePath, Direction direction) {
    return siblingName(changeFileExt(sourcePath, outputExtension(direction)));
}

FileInputStream openFormFile(const std::string& path) {
    ReadableFile file = openForReading(path);
    if (!file.opened()) {
        throw qb::EInOutError::fromErrno(file.error);
    }
    if (!file.isFile()) {
        throw qb::EReadError(notAFileMessage(path));
    }
    return FileInputStream(std::move(file.fd));
}

void convertFile(const std::string& sourcePath, const std::string& outputPath,
                 Direction direction) {
    FileInputStream source = openFormFile(sourcePath);
    std::optional<ReplacingFile> replacement;
    try {
        replacement.emplace(
            outputPath, ReplacingFile::Options{.inputs = {inputFileOf(sourcePath, source.info())}});
    } catch (const ReplacingFile::Failure& failure) {
        throw qb::EFCreateError(outputPath, failure.error());
    }
    // Borrowed: the descriptor is the replacement's, and this stream must not close it before the
    // commit.
    FileOutputStream output(replacement->fd(), Ownership::Borrowed);

    try {
        if (direction == Direction::FormToText) {
            FormResourceToText(source, output);
        } else {
            FormTextToResource(source, output);
        }
    } catch (const qb::EWriteError&) {
        // Raises the system's reason when an errno was recorded; otherwise the caught error goes
        // on from the `throw` below.
        throwWriteFailure(output);
        throw;
    }

    try {
        replacement->commit();
    } catch (const ReplacingFile::Failure& failure) {
        if (failure.step() == ReplacingFile::Step::Write) {
            throw qb::EInOutError::fromErrno(failure.error(), outputPath);
        }
        throw qb::EFCreateError(outputPath, failure.error());
    }
}

} // namespace qb::formconv
