// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/littleendian.h"
#include "platform/resources/containers.h"

#include <algorithm>
#include <string>

namespace qb::resources {

namespace {

// Type and name offsets in the table are WORDs, so the table and its names lie within its
// first 64 KiB and a Pascal string after that.
constexpr std::uint64_t maxTableSize = 0x10000 + 256;
constexpr std::uint16_t numbered = 0x8000;
constexpr unsigned maxShift = 16; // keeps offset << shift and length << shift in 32 bits

class NeTable {
public:
    NeTable(const ResourceSource& source, std::string bytes)
        : source_(source), bytes_(std::move(bytes)) {}

    std::size_t size() const { return bytes_.size(); }
    std::uint16_t word(std::size_t at) const {
        need(at, 2);
        return le::load16(bytes_.data() + at);
    }
    std::uint32_t dword(std::size_t at) const {
        need(at, 4);
        return le::load32(bytes_.data() + at);
    }
    // A type or name: 0x8000 | n, or the offset of a Pascal string in the table.
    ResourceId id(std::uint16_t value) const {
        ResourceId id;
        if ((value & numbered) != 0) {
            id.number = static_cast<std::uint16_t>(value & ~numbered);
            return id;
        }
        need(value, 1);
        const auto length = static_cast<unsigned char>(bytes_[value]);
        need(value + 1u, length);
        if (length == 0) {
            source_.fail();
        }
        id.name = bytes_.substr(value + 1u, length);
        return id;
    }

private:
    void need(std::size_t at, std::size_t length) const {
        if (at > bytes_.size() || length > bytes_.size() - at) {
            source_.fail();
        }
    }

    const ResourceSource& source_;
    std::string bytes_;
};

} // namespace

std::vector<ResourceEntry> readNeResources(const ResourceSource& source, std::uint64_t header) {
    const std::string ne = source.read(header, 0x40);
    const std::uint16_t tableOffset = le::load16(ne.data() + 0x24);
    const std::uint16_t residentNames = le::load16(ne.data() + 0x26);
    if (tableOffset == residentNames) {
        return {}; // no resources
    }
    if (tableOffset < 0x40 || tableOffset > residentNames) {
        source.fail();
    }
    const std::uint64_t tableStart = header + tableOffset;
    const NeTable table(
        source, source.read(tableStart,
                            std::min<std::uint64_t>(residentNames - tableOffset, maxTableSize)));
    const unsigned shift = table.word(0);
    if (shift > maxShift) {
        source.fail();
    }
    EntryList entries(source);
    struct Span {
        std::uint64_t begin, end;
    };
    std::vector<Span> spans;
    std::size_t at = 2;
    for (;;) {
        const std::uint16_t typeId = table.word(at);
        if (typeId == 0) {
            break;
        }
        const std::uint16_t count = table.word(at + 2);
        // Twelve bytes a name: a count the table cannot hold stops here, before any entry.
        if (count > (table.size() - std::min(table.size(), at + 8)) / 12) {
            source.fail();
        }
        const ResourceId type = table.id(typeId);
        at += 8;
        for (std::uint16_t i = 0; i < count; ++i, at += 12) {
            ResourceEntry entry;
            entry.type = type;
            entry.offset = static_cast<std::uint64_t>(table.word(at)) << shift;
            std::uint64_t length = static_cast<std::uint64_t>(table.word(at + 2)) << shift;
            entry.name = table.id(table.word(at + 6));
            // The length counts whole alignment units; the last resource's may end past a
            // file that was not padded to its last unit.
            if (entry.offset < source.size() && length > source.size() - entry.offset &&
                length - (source.size() - entry.offset) < (std::uint64_t{1} << shift)) {
                length = source.size() - entry.offset;
            }
            if (!source.holds(entry.offset, length) || length > UINT32_MAX) {
                source.fail();
            }
            entry.size = static_cast<std::uint32_t>(length);
            if (length != 0) {
                spans.push_back({entry.offset, entry.offset + length});
            }
            entries.add(std::move(entry));
        }
    }
    // A linker lays each resource out on its own; two that share bytes are a forged table.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].begin < spans[i - 1].end) {
            source.fail();
        }
    }
    return entries.take();
}

} // namespace qb::resources
