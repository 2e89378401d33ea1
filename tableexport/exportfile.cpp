// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/exportfile.h"

#include "platform/core/errors.h"
#include "tableexport/exporterrors.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::tableexport {

namespace {

// Large enough that a run makes few system calls, small enough to stay flat in memory.
constexpr std::size_t bufferSize = 64 * 1024;

std::string_view nameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

bool isCompanionExtension(std::string_view extension) {
    static constexpr std::array<std::string_view, 4> companions = {".db", ".mb", ".val", ".px"};
    return std::any_of(companions.begin(), companions.end(), [&](std::string_view known) {
        return equalIgnoringAsciiCase(extension, known);
    });
}

} // namespace

ExportFile::ExportFile(const std::string& path) : path_(path) {
    if (nameOf(path).find_first_of("*?") != std::string_view::npos) {
        throw EInOutError(invalidNameCode, formatMessage(messages::invalidFileName, {path}));
    }
    // Opened first without creating it, so that a file this run creates is known as new:
    // it cannot hold anything of the table. A file appearing in between is opened as found.
    for (int attempt = 0; attempt < 2 && !fd_.valid(); ++attempt) {
        fd_.reset(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        if (fd_.valid() || errno != ENOENT) {
            break;
        }
        fd_.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        created_ = fd_.valid();
        if (!fd_.valid() && errno != EEXIST) {
            break;
        }
    }
    if (!fd_.valid()) {
        // A file that cannot be made for want of its folder: the path, not the file, is
        // missing, as DOS reported it.
        if (errno == ENOENT) {
            throw EInOutError(pathNotFoundCode, std::string(qb::messages::pathNotFound));
        }
        throw EInOutError::fromErrno(errno);
    }
    buffer_.reserve(bufferSize);
}

ExportFile::ExportFile(int fd, Borrowed) : fd_(fd), owned_(false) {
    buffer_.reserve(bufferSize);
}

ExportFile::~ExportFile() {
    if (fd_.valid()) {
        try {
            flush();
        } catch (const Error&) {
            // The failure that ended the run is the one the user sees.
        }
    }
    if (!owned_) {
        fd_.release();
    }
}

bool ExportFile::isSameFile(const std::string& path) const {
    struct stat own {};
    struct stat other {};
    return ::fstat(fd_.get(), &own) == 0 && ::stat(path.c_str(), &other) == 0 &&
           own.st_dev == other.st_dev && own.st_ino == other.st_ino;
}

bool ExportFile::belongsToTable(const std::string& tablePath) const {
    if (created_) {
        return false;
    }
    if (isSameFile(tablePath)) {
        return true;
    }
    const std::filesystem::path table(tablePath);
    const std::string stem = table.stem().string();
    std::error_code error;
    const std::filesystem::path folder = table.has_parent_path() ? table.parent_path() : ".";
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& candidate = it->path();
        if (equalIgnoringAsciiCase(candidate.stem().string(), stem) &&
            isCompanionExtension(candidate.extension().string()) &&
            isSameFile(candidate.string())) {
            return true;
        }
    }
    return false;
}

void ExportFile::replace() {
    if (!owned_) {
        return;
    }
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) {
        throw EInOutError::fromErrno(errno);
    }
    // A device (a terminal, /dev/null) has nothing to empty.
    if (S_ISREG(info.st_mode) && ::ftruncate(fd_.get(), 0) != 0) {
        throw EInOutError::fromErrno(errno);
    }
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
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written = ::write(fd_.get(), buffer_.data() + done, buffer_.size() - done);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // A device that takes nothing and reports no error is full all the same.
            const int cause = written < 0 ? errno : ENOSPC;
            buffer_.clear();
            throw EInOutError::fromErrno(cause);
        }
        done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void ExportFile::close() {
    flush();
    if (!owned_) {
        return;
    }
    if (!fd_.close()) {
        throw EInOutError::fromErrno(errno);
    }
}

} // namespace qb::tableexport
