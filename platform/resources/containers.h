// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/resourcefile.h"
#include "platform/resources/resourcesource.h"

#include <cstdint>
#include <vector>

// The directory reader of each container kind. Each checks every offset, size and count
// against the file and against what it already read, and refuses with the source's format
// error; none keeps more than the file could hold.
namespace qb::resources {

// The entries of a directory as they are found. A name is kept with every entry it belongs
// to, so a long type name over many entries is counted each time: all the names together
// may not hold more bytes than the file, or a small file could claim gigabytes of copies.
class EntryList {
public:
    explicit EntryList(const ResourceSource& source) : source_(source) {}

    void add(ResourceEntry entry) {
        names_ += entry.type.name.size() + entry.name.name.size();
        if (names_ > source_.size()) {
            source_.fail();
        }
        entries_.push_back(std::move(entry));
    }
    std::vector<ResourceEntry> take() { return std::move(entries_); }

private:
    const ResourceSource& source_;
    std::vector<ResourceEntry> entries_;
    std::uint64_t names_ = 0;
};

// The NE header at `header` (from the MZ header's e_lfanew).
std::vector<ResourceEntry> readNeResources(const ResourceSource& source, std::uint64_t header);
// The PE signature at `header`; `kind` is set to pe32 or pe32Plus.
std::vector<ResourceEntry> readPeResources(const ResourceSource& source, std::uint64_t header,
                                           ContainerKind& kind);
std::vector<ResourceEntry> readRes32(const ResourceSource& source);
std::vector<ResourceEntry> readRes16(const ResourceSource& source);

} // namespace qb::resources
