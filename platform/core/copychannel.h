// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/lzcopy.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>

// One copy's source and target descriptors and the bytes done on each side. Every read of
// the source and every write of the target goes through here, so that the copy service's
// fault seam sees them all, whether the bytes are copied as they are or expanded.
namespace qb::lzcopy {

class CopyChannel {
public:
    // Neither descriptor is owned. `sourceSize` is the source's size when the copy began.
    CopyChannel(int source, int target, std::uint64_t sourceSize, const CopyFaults& faults);
    ~CopyChannel();
    CopyChannel(const CopyChannel&) = delete;
    CopyChannel& operator=(const CopyChannel&) = delete;

    std::uint64_t sourceSize() const { return sourceSize_; }
    std::uint64_t written() const { return written_; }

    // Reads up to `size` bytes of the source at `offset`, never past the size it had when
    // the copy began: the bytes read, 0 at that end, or -1 when the read fails (also the read
    // that would take the faulty byte, and one that meets the end of a source that shrank).
    ssize_t readAt(std::uint64_t offset, void* buffer, std::size_t size);

    // Appends all `size` bytes to the target; false when a write fails (the bytes before a
    // faulty byte are written first).
    bool append(const void* data, std::size_t size);

    // The size of appendBuffered()'s buffer.
    static constexpr std::size_t outputBufferSize = 64 * 1024;

    // Makes room for appendBuffered()'s buffer; false when there is no memory for it.
    bool reserveOutputBuffer();

    // Appends `size` bytes to the target as append() does, through a buffer of
    // outputBufferSize, for a writer that hands over a few bytes at a time (the expansion
    // gives one byte per call). The buffer is written when it is full and by flushOutput(),
    // which also reports a failure of that last write: the writer flushes before it tells
    // how its copy went, and before any other write. Without a reserved buffer the bytes go
    // straight to append().
    bool appendBuffered(const void* data, std::size_t size) {
        // Once for every expanded byte, so the byte is put in place here: as a call with a
        // memcpy, this took half of an expansion's time (0.35 s for 50 MB; 0.17 s so).
        if (size == 1 && next_ != outputEnd_) {
            *next_++ = *static_cast<const char*>(data);
            return true;
        }
        return appendPastRoom(data, size);
    }
    // Writes the bytes held by appendBuffered(); false when that write fails.
    bool flushOutput();
    // The bytes appended so far, written or still held.
    std::uint64_t appended() const { return written_ + held(); }

    // Copies the whole source unchanged after what was written so far, with the kernel's
    // copy where it can, its holes kept as holes; the size copied, or lz::readError (also
    // for a source that shrank), lz::writeError or lz::outOfMemory.
    std::int64_t copyAll();

private:
    // Bytes from `position` up to the nearer faulty byte, or a very large number.
    std::uint64_t roomBeforeFault(std::uint64_t position) const;
    // Bytes from `offset` up to where the fault seam ends the source early.
    std::uint64_t endBefore(std::uint64_t offset) const;
    // Where the next bytes of data of the source start at or after what was written, and
    // (in `dataEnd`) where they end; the source's size when only a hole is left.
    std::uint64_t nextData(std::uint64_t& dataEnd) const;
    // One read and one write through the buffer; 1 when bytes moved, 0 at the end of the
    // source, or a negative lz number.
    int bufferedStep(std::uint64_t limit);
    std::size_t held() const { return static_cast<std::size_t>(next_ - output_.get()); }
    // appendBuffered() for all but a single byte that fits.
    bool appendPastRoom(const void* data, std::size_t size);

    int source_;
    int target_;
    std::uint64_t sourceSize_;
    CopyFaults faults_;
    std::uint64_t written_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> output_; // appendBuffered()'s buffer
    char* next_ = nullptr;           // where its next byte goes; the bytes before, held
    char* outputEnd_ = nullptr;      // its end
};

} // namespace qb::lzcopy
