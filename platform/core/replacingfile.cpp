// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/replacingfile.h"

#include "platform/core/filebytes.h"
#include "platform/core/treefolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace qb {

InputFile inputFileOf(const std::string& path, const struct stat& info) {
    return {path, info.st_dev, info.st_ino};
}

std::vector<InputFile> inputFileAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return {inputFileOf(path, info)};
}

EOwnInputError::EOwnInputError(const std::string& output, const std::string& input)
    : EStreamError(formatMessage(messages::outputIsInput, {output, input})) {
}

namespace {

constexpr int maxLinkDepth = 40; // as the kernel's own limit on a chain of links
constexpr int hiddenNameAttempts = 100;
constexpr std::size_t copyBlock = 64 * 1024;

[[noreturn]] void fail(ReplacingFile::Step step, int error) {
    throw ReplacingFile::Failure(step, error);
}

// The folder `folder` names from `base` (an open folder, or AT_FDCWD), as an O_PATH
// descriptor; links on the way are followed, as the path would be.
UniqueFd openFolder(int base, const std::string& folder) {
    UniqueFd fd(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        fail(ReplacingFile::Step::Create, errno);
    }
    return fd;
}

// A name that leaves no file to replace: "NAME/", ".", "..".
bool namesAFolder(const std::string& name) {
    return name.empty() || name == "." || name == "..";
}

std::string hiddenNameFor(const std::string& name) {
    static std::atomic<unsigned> counter{std::random_device{}()};
    std::array<char, 16> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "%08x", counter.fetch_add(0x9E3779B9u));
    return "." + name + ".quillbox-" + suffix.data() + ".tmp";
}

// An unnamed file in the open folder `folder`; invalid where the file system has none.
UniqueFd unnamedFileIn(int folder, mode_t mode) {
    return UniqueFd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
}

bool lacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives an unnamed file the name `name` in `folder`; false with errno set (EEXIST when it is
// taken).
bool nameUnnamed(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    // No /proc: the descriptor itself names the file, for a writer allowed to.
    return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Copies `length` bytes of `from` at `offset` into `to` at the same offset.
bool copyRange(int from, int to, std::uint64_t offset, std::uint64_t length) {
    std::array<char, copyBlock> buffer{};
    while (length > 0) {
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(length, copyBlock));
        const ssize_t got = readAllAt(from, buffer.data(), step, offset);
        if (got < 0) {
            return false;
        }
        if (static_cast<std::size_t>(got) < step) {
            errno = EIO; // the staged content shrank: nothing sound to write
            return false;
        }
        if (!writeAllAt(to, buffer.data(), step, offset)) {
            return false;
        }
        offset += step;
        length -= step;
    }
    return true;
}

// Reserves the blocks of the first `size` bytes of `fd` without changing what it holds or
// its length; 0, or the errno of the refusal (EOPNOTSUPP where the file system cannot).
int reserve(int fd, std::uint64_t size) {
    if (size == 0) {
        return 0;
    }
    for (;;) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return errno == ENOSYS ? EOPNOTSUPP : errno;
        }
    }
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& target) : ReplacingFile(target, Options{}) {
}

ReplacingFile::ReplacingFile(const std::string& target, const Options& options)
    : landing_(target), folder_(openFolder(AT_FDCWD, folderOfPath(target))),
      name_(nameOfPath(target)) {
    prepare(target, options);
}

ReplacingFile::ReplacingFile(int folderFd, const std::string& name, const std::string& shownPath,
                             const Options& options)
    : landing_(shownPath), folder_(openFolder(folderFd, ".")), name_(name) {
    prepare(shownPath, options);
}

ReplacingFile::~ReplacingFile() {
    content_.reset();
    if (!committed_ && !hiddenPath_.empty()) {
        ::unlinkat(folder_.get(), hiddenPath_.c_str(), 0);
    }
}

void ReplacingFile::prepare(const std::string& target, const Options& options) {
    // The file the name leads to through its chain of links, also when the last link
    // dangles (the file it names is the one to create).
    for (int depth = 0;; ++depth) {
        if (namesAFolder(name_)) {
            fail(Step::Create, EISDIR);
        }
        struct stat info {};
        if (::fstatat(folder_.get(), name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode)) {
            break;
        }
        if (depth == maxLinkDepth) {
            fail(Step::Create, ELOOP);
        }
        std::string named(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1,
                          '\0');
        const ssize_t length =
            ::readlinkat(folder_.get(), name_.c_str(), named.data(), named.size());
        if (length < 0 || static_cast<std::size_t>(length) >= named.size()) {
            fail(Step::Create, length < 0 ? errno : ENAMETOOLONG);
        }
        named.resize(static_cast<std::size_t>(length));
        landing_ = named.starts_with('/') ? named : folderOfPath(landing_) + "/" + named;
        if (named.find('/') != std::string::npos) {
            folder_ =
                openFolder(named.starts_with('/') ? AT_FDCWD : folder_.get(), folderOfPath(named));
        }
        name_ = nameOfPath(named);
    }

    struct stat info {};
    if (::fstatat(folder_.get(), name_.c_str(), &info, 0) == 0) {
        existing_ = info;
    } else if (errno != ENOENT) {
        fail(Step::Create, errno);
    }
    if (existing_) {
        for (const InputFile& input : options.inputs) {
            if (input.device == existing_->st_dev && input.inode == existing_->st_ino) {
                throw EOwnInputError(target, input.path);
            }
        }
    }
    if (existing_ && !S_ISREG(existing_->st_mode)) {
        if (!options.writeIntoDevices || S_ISDIR(existing_->st_mode)) {
            fail(Step::Create, S_ISDIR(existing_->st_mode) ? EISDIR : EINVAL);
        }
        // Not blocking on a FIFO that nobody reads yet; the writes then block as usual.
        content_.reset(
            ::openat(folder_.get(), name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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

bool ReplacingFile::createBeside(mode_t mode) {
    content_ = unnamedFileIn(folder_.get(), mode);
    if (content_.valid()) {
        unnamed_ = true;
        return true;
    }
    if (!lacksUnnamedFiles(errno)) {
        return false;
    }
    for (int attempt = 0; attempt < hiddenNameAttempts; ++attempt) {
        const std::string candidate = hiddenNameFor(name_);
        content_.reset(::openat(folder_.get(), candidate.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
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
    target_.reset(
        ::openat(folder_.get(), name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target_.valid()) {
        fail(Step::Create, errno);
    }
    stage();
}

// The content of an in-place write waits in an unnamed file until it is complete: beside
// the file where the folder allows it, else in the temporary folder.
void ReplacingFile::stage() {
    content_ = unnamedFileIn(folder_.get(), 0600);
    if (content_.valid()) {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string temporaryFolder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    content_.reset(::open(temporaryFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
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
    bool placed = false;
    if (unnamed_) {
        // A new file takes its name at once, and only if nobody took it meanwhile; a
        // replacement goes through a hidden name, as rename() needs one.
        if (!existing_ && nameUnnamed(content_.get(), folder_.get(), name_)) {
            placed = true;
        } else {
            if (!existing_ && errno != EEXIST) {
                fail(Step::Replace, errno);
            }
            for (int attempt = 0; hiddenPath_.empty(); ++attempt) {
                const std::string hidden = hiddenNameFor(name_);
                if (nameUnnamed(content_.get(), folder_.get(), hidden)) {
                    hiddenPath_ = hidden;
                } else if (errno != EEXIST || attempt == hiddenNameAttempts) {
                    fail(Step::Replace, errno);
                }
            }
        }
    }
    if (!content_.close()) {
        const int error = errno;
        if (placed) {
            ::unlinkat(folder_.get(), name_.c_str(), 0);
        }
        fail(Step::Write, error);
    }
    if (!placed) {
        if (::renameat(folder_.get(), hiddenPath_.c_str(), folder_.get(), name_.c_str()) != 0) {
            fail(Step::Replace, errno);
        }
        hiddenPath_.clear();
    }
    if (existing_) {
        syncFolder();
    }
}

// The new content goes into the file itself. Its blocks are reserved first, so that a full
// disk refuses the write before any byte changes. Where the file system reserves nothing,
// the part past the old end goes in first and is cut off again when it does not fit; only
// then is the old content overwritten. A shorter content is cut to its length last.
void ReplacingFile::commitInPlace() {
    struct stat old {};
    struct stat staged {};
    if (::fstat(target_.get(), &old) != 0 || ::fstat(content_.get(), &staged) != 0) {
        fail(Step::Write, errno);
    }
    const auto oldSize = static_cast<std::uint64_t>(old.st_size);
    const auto newSize = static_cast<std::uint64_t>(staged.st_size);
    const int refused = reserve(target_.get(), newSize);
    if (refused != 0 && refused != EOPNOTSUPP) {
        fail(Step::Write, refused);
    }
    if (newSize > oldSize &&
        !copyRange(content_.get(), target_.get(), oldSize, newSize - oldSize)) {
        const int error = errno;
        ::ftruncate(target_.get(), static_cast<off_t>(oldSize));
        fail(Step::Write, error);
    }
    if (!copyRange(content_.get(), target_.get(), 0, std::min(oldSize, newSize)) ||
        (newSize < oldSize && ::ftruncate(target_.get(), static_cast<off_t>(newSize)) != 0)) {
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
    const UniqueFd folder(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        ::fsync(folder.get());
    }
}

} // namespace qb
