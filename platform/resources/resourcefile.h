// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/resourcesource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The resources of a 16-bit Windows program or library (NE), of a 32- or 64-bit one (PE32,
// PE32+), of a 32-bit resource file (.RES, .DCR) and of a 16-bit one, which is also the
// framing of a binary form file. Opening reads the directory only; a resource's bytes are
// read when asked for, at their offset.
namespace qb::resources {

// A resource type or name: a number, or a name (UTF-8 from the 32-bit containers, the bytes
// as stored from the 16-bit ones).
struct ResourceId {
    std::optional<std::uint16_t> number;
    std::string name;

    // The number in decimal, or the name.
    std::string text() const;
    bool operator==(const ResourceId&) const = default;
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    std::optional<std::uint16_t> language; // the 32-bit containers only
    std::uint64_t offset = 0;              // of the bytes in the file
    std::uint32_t size = 0;
};

namespace types {
inline constexpr std::uint16_t icon = 3;
inline constexpr std::uint16_t rcdata = 10;
inline constexpr std::uint16_t groupIcon = 14;
} // namespace types

enum class ContainerKind { ne, pe32, pe32Plus, res32, res16 };

class ResourceFile {
public:
    // Opens a regular file and reads its resource directory: EFOpenError when it cannot be
    // opened, EInvalidResources for anything else (not a file, a directory it cannot hold).
    static ResourceFile open(const std::string& path);
    // The same over bytes in memory; `name` is the file named in the messages.
    static ResourceFile fromBytes(std::string bytes, const std::string& name);

    ContainerKind kind() const { return kind_; }
    const std::vector<ResourceEntry>& entries() const { return entries_; }
    const std::string& fileName() const { return source_.name(); }
    std::uint64_t fileSize() const { return source_.size(); }

    // The bytes of one of this file's entries.
    std::string read(const ResourceEntry& entry) const;
    // Its first `length` bytes at most (a signature).
    std::string readStart(const ResourceEntry& entry, std::uint32_t length) const;
    // "Format de ressources incorrect" naming this file.
    [[noreturn]] void fail() const { source_.fail(); }

private:
    explicit ResourceFile(ResourceSource source);

    ResourceSource source_;
    ContainerKind kind_ = ContainerKind::res16;
    std::vector<ResourceEntry> entries_;
};

} // namespace qb::resources
