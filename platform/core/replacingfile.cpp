// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/replacingfile.h"

#include "platform/core/filebytes.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace qb {

namespace {

constexpr int maxLinkDepth = 40; // as the kernel's own limit on a chain of links
constexpr int hiddenNameAttempts = 100;

[[noreturn]] void fail(ReplacingFile::Step step, int error) {
    throw ReplacingFile::Failure(step, error);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file a path leads to through its chain of links, also when the last link dangles
// (the file it names is the one to create).
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < maxLinkDepth; ++depth) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::string named(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1,
                          '\0');
        const ssize_t length = ::readlink(current.c_str(), named.data(), named.size());
        if (length < 0 || static_cast<std::size_t>(length) >= named.size()) {
            fail(ReplacingFile::Step::Create, length < 0 ? errno : ENAMETOOLONG);
        }
        named.resize(static_cast<std::size_t>(length));
        current = named.starts_with('/') ? named : folderOf(current) + "/" + named;
    }
    fail(ReplacingFile::Step::Create, ELOOP);
}

std::string hiddenNameBeside(const std::string& landing) {
    static std::atomic<unsigned> counter{std::random_device{}()};
    const auto slash = landing.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : landing.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? landing : landing.substr(slash + 1);
    std::array<char, 16> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "%08x", counter.fetch_add(0x9E3779B9u));
    return folder + "." + name + ".quillbox-" + suffix.data() + ".tmp";
}

// An unnamed file in `folder`; invalid where the file system has none.
UniqueFd unnamedFileIn(const std::string& folder, mode_t mode) {
    return UniqueFd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
}

bool lacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives an unnamed file the name `path`; false with errno set (EEXIST when it is taken).
bool nameUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    // No /proc: the descriptor itself names the file, for a writer allowed to.
    return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

// Copies the whole of `from` (from its start) into `to` at its position.
bool copyContent(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) != 0) {
        return false;
    }
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = readAll(from, buffer.data(), buffer.size());
        if (got < 0 || !writeAll(to, buffer.data(), static_cast<std::size_t>(got))) {
            return false;
        }
        if (static_cast<std::size_t>(got) < buffer.size()) {
            return true;
        }
    }
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& target) : ReplacingFile(target, Options{}) {
}

ReplacingFile::ReplacingFile(const std::string& target, Options options)
    : landing_(followLinks(target)), folder_(folderOf(landing_)) {
    struct stat info {};
    if (::stat(landing_.c_str(), &info) == 0) {
        existing_ = info;
    } else if (errno != ENOENT) {
        fail(Step::Create, errno);
    }
    if (existing_ && !S_ISREG(existing_->st_mode)) {
        if (!options.writeIntoDevices || S_ISDIR(existing_->st_mode)) {
            fail(Step::Create, S_ISDIR(existing_->st_mode) ? EISDIR : EINVAL);
        }
        // Not blocking on a FIFO that nobody reads yet; the writes then block as usual.
        content_.reset(::open(landing_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!content_.valid() || ::fcntl(content_.get(), F_SETFL, 0) != 0) {
            fail(Step::Create, errno);
        }
        kind_ = Kind::Device;
        return;
    }
    if (existing_ && existing_->st_nlink > 1) {
        prepareInPlace();
        return;
    }
    prepareBeside(existing_ ? 0600 : options.newFileMode);
}

ReplacingFile::~ReplacingFile() {
    content_.reset();
    if (!committed_ && !hiddenPath_.empty()) {
        ::unlink(hiddenPath_.c_str());
    }
}

bool ReplacingFile::createBeside(mode_t mode) {
    content_ = unnamedFileIn(folder_, mode);
    if (content_.valid()) {
        unnamed_ = true;
        return true;
    }
    if (!lacksUnnamedFiles(errno)) {
        return false;
    }
    for (int attempt = 0; attempt < hiddenNameAttempts; ++attempt) {
        const std::string candidate = hiddenNameBeside(landing_);
        content_.reset(
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        if (content_.valid()) {
            hiddenPath_ = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

void ReplacingFile::prepareBeside(mode_t mode) {
    if (!createBeside(mode)) {
        const int error = errno;
        // A folder the user may not add to, holding a file the user may write: the file is
        // written where it stands, as any editor would.
        if (existing_ && (error == EACCES || error == EPERM)) {
            prepareInPlace();
            return;
        }
        fail(Step::Create, error);
    }
    if (existing_) {
        keepAttributes();
    }
}

void ReplacingFile::keepAttributes() {
    if (::fchmod(content_.get(), existing_->st_mode & 0777) != 0) {
        fail(Step::Create, errno);
    }
    struct stat made {};
    if (::fstat(content_.get(), &made) != 0) {
        fail(Step::Create, errno);
    }
    if ((made.st_uid != existing_->st_uid || made.st_gid != existing_->st_gid) &&
        ::fchown(content_.get(), existing_->st_uid, existing_->st_gid) != 0 && errno != EPERM) {
        // A writer who may not give the file away makes it its own, as any save would.
        fail(Step::Create, errno);
    }
}

void ReplacingFile::prepareInPlace() {
    kind_ = Kind::InPlace;
    target_.reset(::open(landing_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target_.valid()) {
        fail(Step::Create, errno);
    }
    stage();
}

// The content of an in-place write waits in an unnamed file until it is complete: beside
// the file where the folder allows it, else in the temporary folder.
void ReplacingFile::stage() {
    content_ = unnamedFileIn(folder_, 0600);
    if (content_.valid()) {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string temporaryFolder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    content_ = unnamedFileIn(temporaryFolder, 0600);
    if (content_.valid()) {
        return;
    }
    std::string pattern = temporaryFolder + "/.quillbox-XXXXXX";
    content_.reset(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!content_.valid()) {
        fail(Step::Create, errno);
    }
    ::unlink(pattern.c_str());
}

void ReplacingFile::commit() {
    switch (kind_) {
    case Kind::Device:
        if (!content_.close()) {
            fail(Step::Write, errno);
        }
        break;
    case Kind::InPlace:
        commitInPlace();
        break;
    case Kind::Beside:
        commitBeside();
        break;
    }
    committed_ = true;
}

void ReplacingFile::commitBeside() {
    if (modified_) {
        const timespec times[2] = {{0, UTIME_OMIT}, *modified_};
        if (::futimens(content_.get(), times) != 0) {
            fail(Step::Write, errno);
        }
    }
    if (existing_ && ::fsync(content_.get()) != 0) {
        fail(Step::Write, errno);
    }
    std::string placedAt;
    if (unnamed_) {
        // A new file takes its name at once, and only if nobody took it meanwhile; a
        // replacement goes through a hidden name, as rename() needs one.
        if (!existing_ && nameUnnamed(content_.get(), landing_)) {
            placedAt = landing_;
        } else {
            if (!existing_ && errno != EEXIST) {
                fail(Step::Replace, errno);
            }
            for (int attempt = 0; hiddenPath_.empty(); ++attempt) {
                const std::string hidden = hiddenNameBeside(landing_);
                if (nameUnnamed(content_.get(), hidden)) {
                    hiddenPath_ = hidden;
                } else if (errno != EEXIST || attempt == hiddenNameAttempts) {
                    fail(Step::Replace, errno);
                }
            }
        }
    }
    if (!content_.close()) {
        const int error = errno;
        if (!placedAt.empty()) {
            ::unlink(placedAt.c_str());
        }
        fail(Step::Write, error);
    }
    if (placedAt.empty()) {
        if (::rename(hiddenPath_.c_str(), landing_.c_str()) != 0) {
            fail(Step::Replace, errno);
        }
        hiddenPath_.clear();
    }
    if (existing_) {
        syncFolder();
    }
}

void ReplacingFile::commitInPlace() {
    if (::ftruncate(target_.get(), 0) != 0 || !copyContent(content_.get(), target_.get())) {
        fail(Step::Write, errno);
    }
    if (modified_) {
        const timespec times[2] = {{0, UTIME_OMIT}, *modified_};
        if (::futimens(target_.get(), times) != 0) {
            fail(Step::Write, errno);
        }
    }
    if (::fsync(target_.get()) != 0 || !target_.close()) {
        fail(Step::Write, errno);
    }
    content_.reset();
}

void ReplacingFile::syncFolder() const {
    // The rename is what the folder holds; a folder that cannot be synced (some network
    // file systems) leaves it to the system, the file being in place already.
    const UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        ::fsync(folder.get());
    }
}

} // namespace qb
