// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb::formconv {

// Reads bytes the caller keeps alive for the stream's lifetime.
class MemoryInputStream final : public InputStream {
public:
    explicit MemoryInputStream(std::string_view bytes) : bytes_(bytes) {}

    std::size_t read(void* buffer, std::size_t size) override;
    std::uint64_t position() const override { return position_; }
    void seek(std::uint64_t position) override { position_ = position; }
    std::uint64_t size() const override { return bytes_.size(); }
    std::string_view heldBytes() const override {
        return position_ < bytes_.size() ? bytes_.substr(position_) : std::string_view();
    }

private:
    std::string_view bytes_;
    std::uint64_t position_ = 0;
};

// Gathers everything written. Growing past `limit` bytes, or past what the system can give,
// throws qb::EStreamError "Plus de mémoire lors de l'expansion du flux mémoire".
class MemoryOutputStream final : public OutputStream {
public:
    explicit MemoryOutputStream(std::size_t limit = std::numeric_limits<std::size_t>::max())
        : limit_(limit) {}

    std::size_t write(const void* data, std::size_t size) override;
    std::uint64_t position() const override { return bytes_.size(); }
    bool overwrite(std::uint64_t offset, const void* data, std::size_t size) override;

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::size_t limit_;
};

// Gathers everything written in blocks that never move once made: a stream of any size is
// held once, without the copies and the spare room of one growing array. The same limit and
// message as MemoryOutputStream.
class BlockOutputStream final : public OutputStream {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 18;

    explicit BlockOutputStream(std::size_t limit = std::numeric_limits<std::size_t>::max())
        : limit_(limit) {}

    std::size_t write(const void* data, std::size_t size) override;
    std::uint64_t position() const override { return size_; }
    bool overwrite(std::uint64_t offset, const void* data, std::size_t size) override;

    // Copies up to `size` bytes from `offset` and returns how many there were.
    std::size_t read(std::uint64_t offset, void* buffer, std::size_t size) const;
    // Writes everything gathered to `out`; throws qb::EWriteError when `out` takes less.
    void writeTo(OutputStream& out) const;

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t size_ = 0;
    std::size_t limit_;
};

} // namespace qb::formconv
