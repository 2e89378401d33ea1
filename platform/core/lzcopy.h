// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The LZ copy service: copies one file to another. A source in the LZ compressed format of
// the Windows setup disks (SZDD) arrives expanded; any other file is copied byte for byte
// with the kernel's fast copy. The result is the number of bytes written, or one of the
// negative error numbers the toolbox's users know from the failure message.
//
// No copy ever loses data: the target is written as every replaced file is (ReplacingFile):
// a failed or killed copy leaves an existing target as it was and no stray file; a file is
// never copied onto itself, however the two paths are spelled. The copy takes the bytes the
// source held when it began (one that shrinks meanwhile is a read error, what it grows by is
// left out), keeps its holes, and takes over its modification time, so that a copied file
// counts as alike with its source.
namespace qb {

namespace lz {
inline constexpr int badInHandle = -1;      // the source could not be opened
inline constexpr int badOutHandle = -2;     // the target could not be created or replaced
inline constexpr int readError = -3;        // reading the source failed, or it is damaged
inline constexpr int writeError = -4;       // writing the target failed (disk full ...)
inline constexpr int outOfMemory = -5;      // no memory for the copy's buffers
inline constexpr int memoryNotLocked = -6;  // kept for its number; never given here
inline constexpr int badValue = -7;         // source and target are the same file
inline constexpr int unknownAlgorithm = -8; // an LZ file of a compression method not known
} // namespace lz

// The first bytes of every LZ compressed file.
inline constexpr std::string_view lzMagic{"SZDD\x88\xF0\x27\x33", 8};

// True when `head` (the first bytes of a file) begins with the LZ magic.
bool isLzCompressed(std::string_view head);

// Where a copy is made to fail, so that every failure path can be tried on a real file
// system, also by root: the read that would take the source byte at `readFailsAt`, and the
// write that would put the target byte at `writeFailsAt`, fail; the source reads as if it
// ended at `sourceEndsAt` (as one truncated while it is copied). Bytes before them are read
// and written as usual.
struct CopyFaults {
    std::optional<std::uint64_t> readFailsAt;
    std::optional<std::uint64_t> writeFailsAt;
    std::optional<std::uint64_t> sourceEndsAt = std::nullopt;
};

class LzCopyService {
public:
    // Copies `source` to `target` (a path of the file to create or replace). A symbolic
    // link at `target` keeps its place: the file it names is replaced. A new target gets
    // the source's permissions (less the umask), a replaced one keeps its own and its owner.
    std::int64_t copy(const std::string& source, const std::string& target) const;
    // The same from the file `sourceName` of the open folder `sourceFolder` to `targetName` of
    // `targetFolder` (single names; a link at either is followed, as the path form follows
    // it), for the operations bound to a tree; `shownTarget` is the target as the user
    // names it.
    std::int64_t copy(int sourceFolder, const std::string& sourceName, int targetFolder,
                      const std::string& targetName, const std::string& shownTarget) const;

    const CopyFaults& faults() const { return faults_; }
    void setFaults(const CopyFaults& faults) { faults_ = faults; }

private:
    CopyFaults faults_;
};

} // namespace qb
