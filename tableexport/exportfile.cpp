// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/exportfile.h"

#include "platform/core/errors.h"
#include "platform/core/filebytes.h"
#include "platform/core/text.h"
#include "tableexport/exporterrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace qb::tableexport {

namespace {

// Large enough that a run makes few system calls, small enough to stay flat in memory.
constexpr std::size_t bufferSize = 64 * 1024;

std::string_view nameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isCompanionExtension(std::string_view extension) {
    static constexpr std::array<std::string_view, 4> companions = {".db", ".mb", ".val", ".px"};
    return std::any_of(companions.begin(), companions.end(), [&](std::string_view known) {
        return equalsIgnoringAsciiCase(extension, known);
    });
}

} // namespace

ExportFile::ExportFile(const std::string& path) : path_(path) {
    if (nameOf(path).find_first_of("*?") != std::string_view::npos) {
        throw EInOutError(invalidNameCode, formatMessage(messages::invalidFileName, {path}));
    }
    try {
        file_.emplace(path, ReplacingFile::Options{0666, true});
    } catch (const ReplacingFile::Failure& failure) {
        // A file that cannot be made for want of its folder: the path, not the file, is
        // missing, as DOS reported it.
        if (failure.error() == ENOENT) {
            throw EInOutError(pathNotFoundCode, std::string(qb::messages::pathNotFound));
        }
        throw EInOutError::fromErrno(failure.error(), path);
    }
    buffer_.reserve(bufferSize);
}

ExportFile::ExportFile(int fd, Borrowed) : borrowedFd_(fd) {
    buffer_.reserve(bufferSize);
}

ExportFile::~ExportFile() {
    if (!file_ && !buffer_.empty()) {
        try {
            flush();
        } catch (const Error&) {
            // The failure that ended the run is the one the user sees.
        }
    }
}

std::optional<struct stat> ExportFile::existingFile() const {
    if (file_) {
        return file_->existing();
    }
    struct stat own {};
    if (::fstat(borrowedFd_, &own) != 0) {
        return std::nullopt;
    }
    return own;
}

bool ExportFile::isSameFile(const struct stat& own, const std::string& path) {
    struct stat other {};
    return ::stat(path.c_str(), &other) == 0 && own.st_dev == other.st_dev &&
           own.st_ino == other.st_ino;
}

bool ExportFile::belongsToTable(const std::string& tablePath) const {
    // A file this run makes cannot hold anything of the table.
    const std::optional<struct stat> own = existingFile();
    if (!own) {
        return false;
    }
    if (isSameFile(*own, tablePath)) {
        return true;
    }
    const std::filesystem::path table(tablePath);
    const std::string stem = table.stem().string();
    std::error_code error;
    const std::filesystem::path folder = table.has_parent_path() ? table.parent_path() : ".";
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& candidate = it->path();
        if (equalsIgnoringAsciiCase(candidate.stem().string(), stem) &&
            isCompanionExtension(candidate.extension().string()) &&
            isSameFile(*own, candidate.string())) {
            return true;
        }
    }
    return false;
}

void ExportFile::replace() {
    // Nothing to empty: the new content is written apart and takes the file's place at
    // close(), so the old file stays whole until then.
}

void ExportFile::write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > bufferSize) {
        flush();
    }
    if (bytes.size() > bufferSize) {
        buffer_.assign(bytes);
        flush();
        return;
    }
    buffer_.append(bytes);
}

void ExportFile::flush() {
    const bool written = writeAll(fd(), buffer_.data(), buffer_.size());
    const int cause = errno;
    buffer_.clear();
    if (!written) {
        throw EInOutError::fromErrno(cause, path_);
    }
}

void ExportFile::close() {
    flush();
    if (!file_) {
        return;
    }
    try {
        file_->commit();
    } catch (const ReplacingFile::Failure& failure) {
        throw EInOutError::fromErrno(failure.error(), path_);
    }
}

} // namespace qb::tableexport
