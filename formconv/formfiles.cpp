// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/formfiles.h"

#include "formconv/binarytotext.h"
#include "formconv/filestreams.h"
#include "formconv/texttobinary.h"
#include "platform/core/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::formconv {

namespace {

// Converts one form file into another by way of a temporary file. convertFile opens and checks the
// source, creates a new file in the output's directory, runs the conversion for the direction,
// closes the result and renames it over the output. A rename works only within one file system,
// which is why the temporary lies beside the output. Until the rename has succeeded, TemporaryFile
// removes the temporary when an exception leaves the function.
constexpr int kTemporaryNameAttempts = 100;

// A new file beside `outputPath`, hidden, made with O_EXCL so that it never meets another.
// The mode is the one a plain create would give, so the umask still applies.
std::pair<std::string, int> createTemporaryBeside(const std::string& outputPath) {
    const std::size_t slash = outputPath.rfind('/');
    // "FORMS/MAIN.TXT" splits into "FORMS/" and "MAIN.TXT" and gives a name like
    // "FORMS/.MAIN.TXT.123.tmp". Without a slash the directory is empty and the file goes into the
    // current one.
    const std::string directory =
        slash == std::string::npos ? std::string() : outputPath.substr(0, slash + 1);
    const std::string name = outputPath.substr(slash == std::string::npos ? 0 : slash + 1);
    std::random_device entropy;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string candidate =
            directory + "." + name + "." + std::to_string(entropy()) + ".tmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return {candidate, fd};
        }
        // Only a name already taken is worth another random number; other errors end the attempts
        // at once.
        if (errno != EEXIST) {
            break;
        }
    }
    throw qb::EFCreateError(outputPath);
}

// Removes the temporary file unless the conversion got as far as renaming it.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::string path_;
};

} // namespace

std::string_view sourceExtension(Direction direction) {
    return direction == Direction::FormToText ? ".DFM" : ".TXT";
}

std::string_view outputExtension(Direction direction) {
    return direction == Direction::FormToText ? ".TXT" : ".DFM";
}

std::string changeFileExt(std::string_view path, std::string_view extension) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A full stop before the last slash belongs to a folder: "A.B/MAIN" gives "A.B/MAIN.TXT", not
    // "A.TXT".
    const bool inName =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    std::string result(inName ? path.substr(0, dot) : path);
    result += extension;
    return result;
}

std::string outputPathFor(std::string_view sourcePath, Direction direction) {
    return changeFileExt(sourcePath, outputExtension(direction));
}

FileInputStream openFormSource(const std::string& path) {
    // Without O_NONBLOCK a FIFO would hold the open until some writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw qb::EInOutError::fromErrno(errno);
    }
    // The stream takes the descriptor before the checks, so the throws below close it.
    FileInputStream stream(fd, Ownership::Owned);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw qb::EInOutError::fromErrno(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw qb::EReadError(qb::formatMessage(qb::messages::notAFile, {path}));
    }
    return stream;
}

void convertFile(const std::string& sourcePath, const std::string& outputPath,
                 Direction direction) {
    FileInputStream source = openFormSource(sourcePath);
    auto [temporaryPath, fd] = createTemporaryBeside(outputPath);
    // Declared before the output stream and so destroyed after it: on an error the descriptor is
    // closed first, then the file is removed.
    TemporaryFile temporary(std::move(temporaryPath));
    FileOutputStream output(fd, Ownership::Owned);

    if (direction == Direction::FormToText) {
        FormResourceToText(source, output);
    } else {
        FormTextToResource(source, output);
    }

    // A file that is replaced keeps its permissions.
    struct stat existing {};
    if (::stat(outputPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    // The system may report a failed write only at closing, so this comes before the rename, while
    // the old output is still in place.
    if (!output.close()) {
        throw qb::EWriteError();
    }
    if (::rename(temporary.path().c_str(), outputPath.c_str()) != 0) {
        throw qb::EFCreateError(outputPath);
    }
    temporary.release();
}

} // namespace qb::formconv
