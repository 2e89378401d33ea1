// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/littleendian.h"
#include "platform/resources/containers.h"
#include "platform/resources/utf16.h"

#include <string>

namespace qb::resources {

namespace {

// DataSize and HeaderSize, the two ordinal type and name, the five fields after them.
constexpr std::uint32_t smallestHeader = 32;

std::uint64_t alignedToDword(std::uint64_t offset) {
    return (offset + 3) & ~std::uint64_t{3};
}

// A type or a name in a header: 0xFFFF and the number, or UTF-16 up to a zero unit.
ResourceId readId(const ResourceSource& source, const std::string& header, std::size_t& at) {
    ResourceId id;
    if (at + 2 > header.size()) {
        source.fail();
    }
    if (le::load16(header.data() + at) == 0xFFFF) {
        if (at + 4 > header.size()) {
            source.fail();
        }
        id.number = le::load16(header.data() + at + 2);
        at += 4;
        return id;
    }
    std::size_t end = at;
    while (end + 2 <= header.size() && le::load16(header.data() + end) != 0) {
        end += 2;
    }
    if (end + 2 > header.size() || end == at) {
        source.fail();
    }
    id.name = utf8FromUtf16le(std::string_view(header).substr(at, end - at));
    at = end + 2;
    return id;
}

} // namespace

std::vector<ResourceEntry> readRes32(const ResourceSource& source) {
    EntryList entries(source);
    std::uint64_t at = 0;
    bool first = true;
    while (at < source.size()) {
        const std::string sizes = source.read(at, 8);
        const std::uint32_t dataSize = le::load32(sizes.data());
        const std::uint32_t headerSize = le::load32(sizes.data() + 4);
        if (headerSize < smallestHeader) {
            source.fail();
        }
        const std::string header = source.read(at, headerSize);
        std::size_t field = 8;
        ResourceEntry entry;
        entry.type = readId(source, header, field);
        entry.name = readId(source, header, field);
        field = static_cast<std::size_t>(alignedToDword(field));
        if (field + 16 > header.size()) {
            source.fail();
        }
        entry.language = le::load16(header.data() + field + 6);
        entry.offset = at + headerSize;
        entry.size = dataSize;
        if (!source.holds(entry.offset, dataSize)) {
            source.fail();
        }
        if (first) {
            // The empty entry that marks a 32-bit resource file.
            if (dataSize != 0 || entry.type.number != 0 || entry.name.number != 0) {
                source.fail();
            }
            first = false;
        } else {
            entries.add(std::move(entry));
        }
        // The last resource's padding may be missing at the end of the file.
        at = std::min(alignedToDword(at + headerSize + dataSize), source.size());
    }
    if (first) {
        source.fail();
    }
    return entries.take();
}

} // namespace qb::resources
