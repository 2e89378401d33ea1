// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/lzcopy.h"

#include "platform/core/copychannel.h"
#include "platform/core/readablefile.h"
#include "platform/core/replacingfile.h"
#include "platform/core/szddexpand.h"

#include <new>
#include <optional>
#include <sys/stat.h>

namespace qb {

// Copies one opened file into a replacement for the target, expanding it when its first bytes are
// the LZ magic. Both public forms open the source and go through copyFrom, which turns a source
// that is no plain file, or a failed allocation, into an error number. copyOpened then does the
// work, and the target changes only when it reaches commit().
bool isLzCompressed(std::string_view head) {
    return head.substr(0, lzMagic.size()) == lzMagic;
}

namespace {

// Where a copy goes: a path, or a name of an open folder.
struct CopyTarget {
    std::optional<int> folder;
    // Both strings are held by reference, so they must outlive the copy; the callers' own
    // arguments do.
    const std::string& name;
    const std::string& shown;
};

std::int64_t copyOpened(const ReadableFile& source, const CopyTarget& target,
                        const CopyFaults& faults) {
    const struct stat& sourceInfo = source.info;
    std::optional<ReplacingFile> copy;
    try {
        // Only the nine permission bits pass on: a source of mode 04755 asks for 0755.
        const ReplacingFile::Options options{sourceInfo.st_mode & 0777, false};
        if (target.folder) {
            copy.emplace(*target.folder, target.name, target.shown, options);
        } else {
            copy.emplace(target.name, options);
        }
    } catch (const ReplacingFile::Failure&) {
        return lz::badOutHandle;
    }
    if (const auto& existing = copy->existing()) {
        // Device and inode together identify a file, so a hard link or another spelling of the
        // path is caught before a byte is written.
        if (existing->st_dev == sourceInfo.st_dev && existing->st_ino == sourceInfo.st_ino) {
            return lz::badValue;
        }
        // A read-only file is not replaced, as creating it would have failed.
        if ((existing->st_mode & S_IWUSR) == 0) {
            return lz::badOutHandle;
        }
    }

    lzcopy::CopyChannel channel(source.fd.get(), copy->fd(), source.size(), faults);
    char head[lzMagic.size()];
    // A source shorter than the magic gives a short head, which cannot match, so it is copied as
    // it is.
    const ssize_t headSize = channel.readAt(0, head, sizeof head);
    if (headSize < 0) {
        return lz::readError;
    }
    const bool compressed =
        isLzCompressed(std::string_view(head, static_cast<std::size_t>(headSize)));
    const std::int64_t written = compressed ? lzcopy::expandLz(channel) : channel.copyAll();
    if (written < 0) {
        return written;
    }
    // Set after the last write, since a later one would move the time again.
    copy->setModificationTime(sourceInfo.st_mtim);
    try {
        copy->commit();
    } catch (const ReplacingFile::Failure& failure) {
        // A failure of the Replace step means the target could not be replaced; one at another
        // step counts as a failed write.
        return failure.step() == ReplacingFile::Step::Replace ? lz::badOutHandle : lz::writeError;
    }
    return written;
}

std::int64_t copyFrom(const ReadableFile& in, const CopyTarget& target, const CopyFaults& faults) {
    try {
        // Anything but a plain file counts as a source that cannot be opened.
        if (!in.isFile()) {
            return lz::badInHandle;
        }
        return copyOpened(in, target, faults);
    } catch (const std::bad_alloc&) {
        return lz::outOfMemory;
    }
}

} // namespace

std::int64_t LzCopyService::copy(const std::string& source, const std::string& target) const {
    return copyFrom(openForReading(source), {std::nullopt, target, target}, faults_);
}

std::int64_t LzCopyService::copy(int sourceFolder, const std::string& sourceName, int targetFolder,
                                 const std::string& targetName,
                                 const std::string& shownTarget) const {
    return copyFrom(openForReadingAt(sourceFolder, sourceName.c_str()),
                    {targetFolder, targetName, shownTarget}, faults_);
}

} // namespace qb
