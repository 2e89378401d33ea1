// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/uniquefd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The bytes of one file of a table, read at given offsets. The Paradox reader checks every
// offset against size() before it reads; read() checks again, so a file that shrinks while
// it is open gives a database error instead of a short read taken for data.
namespace qb {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly `length` bytes at `offset` into `target`; raises EDatabaseError
    // ("Erreur de lecture de la table %s") when they cannot all be read.
    virtual void read(std::uint64_t offset, void* target, std::size_t length) const = 0;
};

// An open file, read with pread; the descriptor is closed with the object.
class FileByteSource final : public ByteSource {
public:
    // `tableLabel` names the table in error messages.
    FileByteSource(UniqueFd fd, std::uint64_t size, std::string tableLabel);

    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t offset, void* target, std::size_t length) const override;

private:
    UniqueFd fd_;
    std::uint64_t size_;
    std::string tableLabel_;
};

// Bytes held by the caller, who keeps them alive as long as the source.
class MemoryByteSource final : public ByteSource {
public:
    MemoryByteSource(std::string_view bytes, std::string tableLabel);

    std::uint64_t size() const override { return bytes_.size(); }
    void read(std::uint64_t offset, void* target, std::size_t length) const override;

private:
    std::string_view bytes_;
    std::string tableLabel_;
};

} // namespace qb
