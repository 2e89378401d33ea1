// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The fixed buffers between the conversions and their streams: a form of any size is
// converted with these two buffers and nothing that grows with it.
namespace qb::formconv {

inline constexpr std::size_t kStreamBufferSize = 4096;
// Output is handed on in larger blocks: each block costs the stream a call and the copy of a
// short block runs slower, while the values written in place ask for room of up to a few
// kilobytes, which leaves the buffer part empty at each hand-over.
inline constexpr std::size_t kOutputBufferSize = 4 * kStreamBufferSize;

// `size` bytes, from sizeof(Word) to twice that, as two moves of a Word that overlap in the
// middle.
template <class Word>
inline void copyOverlapping(char* d, const char* s, std::size_t size) {
    Word head;
    Word tail;
    std::memcpy(&head, s, sizeof head);
    std::memcpy(&tail, s + size - sizeof tail, sizeof tail);
    std::memcpy(d, &head, sizeof head);
    std::memcpy(d + size - sizeof tail, &tail, sizeof tail);
}

// Copies a few bytes without a call: names, tokens and numbers are mostly this short, and a
// call per name costs more than the copy. Two overlapping loads cover every length up to 32
// without reading past either end: strings and dotted names run to 32 bytes mostly.
inline void copyBytes(void* to, const void* from, std::size_t size) {
    auto* d = static_cast<char*>(to);
    const auto* s = static_cast<const char*>(from);
    if (size > 16 && size <= 32) {
        copyOverlapping<std::array<char, 16>>(d, s, size);
    } else if (size >= 8 && size <= 16) {
        copyOverlapping<std::uint64_t>(d, s, size);
    } else if (size >= 4 && size < 8) {
        copyOverlapping<std::uint32_t>(d, s, size);
    } else if (size < 4) {
        for (std::size_t i = 0; i < size; ++i) {
            d[i] = s[i];
        }
    } else {
        std::memcpy(d, s, size);
    }
}

// Reads an object stream. Running out of bytes throws qb::EReadError "Erreur de lecture du
// flux": a form stream that ends early is cut short. A stream already held in memory is read
// in place, without going through the buffer.
class BufferedReader {
public:
    explicit BufferedReader(InputStream& in);
    BufferedReader(const BufferedReader&) = delete;
    BufferedReader& operator=(const BufferedReader&) = delete;

    // The next byte, left unread.
    std::uint8_t peek() {
        if (position_ == end_) {
            fill(1);
        }
        return data_[position_];
    }
    std::uint8_t readByte() {
        const std::uint8_t byte = peek();
        ++position_;
        return byte;
    }
    // The next `count` bytes (at most kStreamBufferSize), contiguous; the pointer stays valid
    // until the next call.
    const std::uint8_t* take(std::size_t count) {
        if (end_ - position_ < count) {
            fill(count);
        }
        const std::uint8_t* bytes = data_ + position_;
        position_ += count;
        return bytes;
    }

    // The next `count` bytes in place when the reader already holds that many, else nullptr:
    // a value read whole from there is then passed with skip().
    const std::uint8_t* held(std::size_t count) const {
        return end_ - position_ >= count ? data_ + position_ : nullptr;
    }

    // Copies the next `count` bytes (at most kStreamBufferSize) to `to`, which must have room
    // for kShortCopy bytes whatever `count`. Names are mostly shorter than that: while the
    // bytes held reach that far, a name goes in one move of fixed size, with no branch on its
    // length that changes from one name to the next.
    static constexpr std::size_t kShortCopy = 32;
    void takeInto(char* to, std::size_t count) {
        if (count <= kShortCopy && end_ - position_ >= kShortCopy) {
            std::memcpy(to, data_ + position_, kShortCopy);
            position_ += count;
        } else {
            copyBytes(to, take(count), count);
        }
    }

    // Up to `count` bytes (at most kStreamBufferSize) that stay unread until skip(); fewer only
    // when the stream ends first, and then `count` is lowered to what there is.
    const std::uint8_t* view(std::size_t& count);
    void skip(std::size_t count) { position_ += count; }

    std::uint16_t readUInt16() {
        const std::uint8_t* b = take(2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t readUInt32() {
        const std::uint8_t* b = take(4);
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::uint64_t readUInt64() {
        const std::uint8_t* b = take(8);
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i) {
            value = (value << 8) | b[i];
        }
        return value;
    }

    // Where the next byte lies in the stream, and going back there: a value whose text depends
    // on all of its bytes is read twice when it does not fit the buffer.
    std::uint64_t offset() const { return in_.position() - (end_ - position_); }
    void rewind(std::uint64_t offset);

private:
    // Moves the unread bytes to the buffer's start and reads until `wanted` bytes are held or
    // the stream ends; returns how many unread bytes are held.
    std::size_t gather(std::size_t wanted);
    void fill(std::size_t needed);
    bool inPlace() const { return data_ != buffer_.data(); }

    InputStream& in_;
    std::array<std::uint8_t, kStreamBufferSize> buffer_{};
    // The buffer, or the stream's own bytes when it holds them.
    const std::uint8_t* data_ = buffer_.data();
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

// Gathers output and hands it to the stream a full buffer at a time. A stream that takes fewer
// bytes than given throws qb::EWriteError "Erreur d'écriture dans le flux".
class BufferedWriter {
public:
    explicit BufferedWriter(OutputStream& out) : out_(out), base_(out.position()) {}
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;

    void put(char c) {
        if (used_ == buffer_.size()) {
            drain();
        }
        buffer_[used_++] = c;
    }
    void put(std::string_view text) { putBytes(text.data(), text.size()); }
    void putBytes(const void* data, std::size_t size) {
        if (buffer_.size() - used_ >= size) {
            copyBytes(buffer_.data() + used_, data, size);
            used_ += size;
        } else {
            putAcross(static_cast<const char*>(data), size);
        }
    }

    // Room for `count` bytes (at most kStreamBufferSize) written in place, then commit(count).
    char* room(std::size_t count) {
        if (buffer_.size() - used_ < count) {
            drain();
        }
        return buffer_.data() + used_;
    }
    void commit(std::size_t count) { used_ += count; }

    // Bytes written since the writer was made.
    std::uint64_t written() const { return drained_ + used_; }
    // Replaces bytes written earlier, counted as written() counts them.
    void overwrite(std::uint64_t offset, const void* data, std::size_t size);

    // Runs `conversion`, which writes through this writer, then writes out what is gathered.
    // When it fails, what it wrote still goes out and its failure goes on.
    template <typename Conversion>
    void writeAll(Conversion&& conversion) {
        try {
            conversion();
        } catch (...) {
            flushAfterFailure();
            throw;
        }
        flush();
    }

    // Writes out what is gathered.
    void flush() { drain(); }
    // On the way out of a failed conversion: what was gathered still goes out, and a failure
    // to write it gives way to the conversion's own error.
    void flushAfterFailure() noexcept;

private:
    void putAcross(const char* bytes, std::size_t size);
    void drain();

    OutputStream& out_;
    std::uint64_t base_;
    std::array<char, kOutputBufferSize> buffer_{};
    std::size_t used_ = 0;
    std::uint64_t drained_ = 0;
    bool failed_ = false;
};

// Values written one after another into one piece of the writer's room, the position held
// here, in a register where the caller keeps it: the writer's bookkeeping is updated when the
// room runs short and at the end, not at each value, and is never fetched back from memory
// that each byte written could alias. Nothing reaches the writer before commit() or a new
// piece of room.
class OutputRun {
public:
    static constexpr std::size_t kRoom = kStreamBufferSize;

    explicit OutputRun(BufferedWriter& out) : out_(out), start_(out.room(kRoom)), at_(start_) {}
    OutputRun(const OutputRun&) = delete;
    OutputRun& operator=(const OutputRun&) = delete;

    // Where the next bytes go, with room for `count` of them (at most kRoom); then advance().
    char* room(std::size_t count) {
        if (static_cast<std::size_t>(start_ + kRoom - at_) < count) {
            commit();
            start_ = at_ = out_.room(kRoom);
        }
        return at_;
    }
    void advance(char* end) { at_ = end; }

    // Hands what was written to the writer, which can then be written to directly; resume()
    // takes room again.
    void commit() {
        out_.commit(static_cast<std::size_t>(at_ - start_));
        start_ = at_;
    }
    void resume() { start_ = at_ = out_.room(kRoom); }

    BufferedWriter& writer() { return out_; }

private:
    BufferedWriter& out_;
    char* start_;
    char* at_;
};

} // namespace qb::formconv
