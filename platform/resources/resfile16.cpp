// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/littleendian.h"
#include "platform/resources/containers.h"

#include <string>

namespace qb::resources {

namespace {

// A 16-bit name is at most 255 characters (the NE tables' Pascal strings) and its zero.
constexpr std::size_t maxName = 255;
// Two names with their zeros, the flags and the size.
constexpr std::size_t largestHeader = 2 * (maxName + 1) + 6;

// Reads a type or a name and moves `at` past it, so two calls in a row take the type, then the
// name. The bytes FF 0A 00 are the number 10; anything not starting with FF is text up to a zero.
ResourceId readId(const ResourceSource& source, const std::string& header, std::size_t& at) {
    ResourceId id;
    if (at >= header.size()) {
        source.fail();
    }
    if (static_cast<unsigned char>(header[at]) == 0xFF) {
        if (at + 3 > header.size()) {
            source.fail();
        }
        id.number = le::load16(header.data() + at + 1);
        at += 3;
        return id;
    }
    const std::size_t end = header.find('\0', at);
    if (end == std::string::npos || end == at || end - at > maxName) {
        source.fail();
    }
    id.name = header.substr(at, end - at);
    at = end + 1;
    return id;
}

} // namespace

std::vector<ResourceEntry> readRes16(const ResourceSource& source) {
    if (source.size() == 0) {
        // The loop below would take an empty file for a valid empty list.
        source.fail();
    }
    EntryList entries(source);
    std::uint64_t at = 0;
    while (at < source.size()) {
        // The header's length is known only once its names are parsed, so the largest possible,
        // 518 bytes, is read, or fewer near the end of the file.
        const std::string header = source.readUpTo(at, largestHeader);
        std::size_t field = 0;
        ResourceEntry entry;
        entry.type = readId(source, header, field);
        entry.name = readId(source, header, field);
        if (field + 6 > header.size()) {
            source.fail();
        }
        entry.size = le::load32(header.data() + field + 2);
        entry.offset = at + field + 6;
        if (!source.holds(entry.offset, entry.size)) {
            source.fail();
        }
        // Nothing is aligned here: the next header starts right after the data.
        at = entry.offset + entry.size;
        entries.add(std::move(entry));
    }
    return entries.take();
}

} // namespace qb::resources
