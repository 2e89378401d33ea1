// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/littleendian.h"
#include "platform/resources/containers.h"
#include "platform/resources/utf16.h"

#include <algorithm>
#include <map>
#include <string>

namespace qb::resources {

namespace {

// Lists the resources of a PE program by following its headers to the resource directory and
// walking the three-level tree found there. readPeResources checks the signature, sets the
// caller's kind, builds the section table, then lets ResourceTree::read fill an EntryList. RVAs
// become file offsets only through PeImage::map, and the tree's own structures are read through
// claim, which records their bytes so that none is read twice. An inconsistency ends in
// source.fail(), which throws, so the code after a check relies on it having passed.
constexpr std::uint32_t highBit = 0x80000000u;
constexpr std::size_t directorySize = 16;
constexpr std::size_t directoryEntrySize = 8;
constexpr std::size_t dataEntrySize = 16;
constexpr std::size_t sectionHeaderSize = 40;

struct Section {
    std::uint32_t address; // RVA
    std::uint32_t extent;  // bytes of it the file holds
    std::uint32_t fileOffset;
};

class PeImage {
public:
    PeImage(const ResourceSource& source, std::vector<Section> sections)
        : source_(source), sections_(std::move(sections)) {}

    // The file offset of [rva, rva + length), which must lie in one section's bytes.
    std::uint64_t map(std::uint64_t rva, std::uint64_t length) const {
        for (const Section& s : sections_) {
            // The tests subtract instead of adding, so a huge length cannot wrap. With address
            // 0x1000 and extent 0x200, rva 0x1180 allows a length up to 0x80, and rva 0x1200 still
            // matches with length 0.
            if (rva >= s.address && rva - s.address <= s.extent &&
                length <= s.extent - (rva - s.address)) {
                const std::uint64_t offset = s.fileOffset + (rva - s.address);
                // The section table may place a section past the end of the file, so the range is
                // checked against the file too.
                if (!source_.holds(offset, length)) {
                    source_.fail();
                }
                return offset;
            }
        }
        source_.fail();
    }

private:
    const ResourceSource& source_;
    std::vector<Section> sections_;
};

// The resource tree: directories, names and data entries at offsets from the tree's start.
class ResourceTree {
public:
    ResourceTree(const ResourceSource& source, const PeImage& image, std::uint32_t root)
        : source_(source), image_(image), root_(root) {}

    void read(EntryList& entries) {
        // One entry serves the whole walk: each level overwrites its own field, so at a data entry
        // it holds the type, name and language of the path that led there.
        ResourceEntry entry;
        walk(0, 0, entry, entries);
    }

private:
    // Reads a structure of the tree once: a second claim on any of its bytes (a directory
    // that loops back, two that overlap, a data entry inside a directory) is refused, so the
    // walk ends and reads no more than the file holds.
    std::string claim(std::uint32_t offset, std::uint64_t length) {
        // A directory without entries asks for an empty table. It claims nothing, so no empty
        // range enters the map.
        if (length == 0) {
            return {};
        }
        const std::uint64_t begin = offset;
        const std::uint64_t end = begin + length;
        // Claimed ranges never overlap, so only two neighbours matter: the first that starts at or
        // after begin, and the one before it. With [0, 16) and [16, 40) taken, a claim on [32, 48)
        // has no next range, but the previous one ends at 40, past 32, so it is refused.
        auto next = claimed_.lower_bound(begin);
        if (next != claimed_.end() && next->first < end) {
            source_.fail();
        }
        if (next != claimed_.begin() && std::prev(next)->second > begin) {
            source_.fail();
        }
        const std::string bytes =
            source_.read(image_.map(std::uint64_t{root_} + offset, length), length);
        claimed_.emplace(begin, end);
        return bytes;
    }

    ResourceId id(std::uint32_t value) {
        ResourceId id;
        // With the high bit clear the value is a number, which must fit 16 bits. With it set, the
        // other 31 bits are the offset of a counted UTF-16 string: 0x80000120 has its unit count
        // at 0x120 and its text from 0x122.
        if ((value & highBit) == 0) {
            if (value > 0xFFFF) {
                source_.fail();
            }
            id.number = static_cast<std::uint16_t>(value);
            return id;
        }
        const std::uint32_t offset = value & ~highBit;
        const std::string length = claim(offset, 2);
        const std::uint16_t units = le::load16(length.data());
        if (units == 0) {
            source_.fail();
        }
        id.name = utf8FromUtf16le(claim(offset + 2, std::uint64_t{units} * 2));
        return id;
    }

    void walk(int level, std::uint32_t offset, ResourceEntry& entry, EntryList& entries) {
        const std::string header = claim(offset, directorySize);
        // Named entries are counted at 12 and numbered ones at 14. Both have the same 8-byte form
        // and id() tells them apart, so the counts are added; the sum can reach 131070, more than
        // 16 bits hold.
        const std::uint64_t count =
            std::uint64_t{le::load16(header.data() + 12)} + le::load16(header.data() + 14);
        const std::string table = claim(offset + directorySize, count * directoryEntrySize);
        for (std::uint64_t i = 0; i < count; ++i) {
            const char* e = table.data() + i * directoryEntrySize;
            const std::uint32_t name = le::load32(e);
            const std::uint32_t target = le::load32(e + 4);
            const bool directory = (target & highBit) != 0;
            // Type, name, language: exactly three levels, the third of data entries.
            if (directory != (level < 2)) {
                source_.fail();
            }
            if (level == 0) {
                entry.type = id(name);
            } else if (level == 1) {
                entry.name = id(name);
            } else {
                if ((name & highBit) != 0 || name > 0xFFFF) {
                    source_.fail();
                }
                entry.language = static_cast<std::uint16_t>(name);
            }
            if (directory) {
                walk(level + 1, target & ~highBit, entry, entries);
                continue;
            }
            // The data entry lies in the tree and is claimed, but the address inside it is an RVA,
            // so it is mapped without root_. The data itself is neither claimed nor read here,
            // only located.
            const std::string data = claim(target, dataEntrySize);
            const std::uint32_t rva = le::load32(data.data());
            entry.size = le::load32(data.data() + 4);
            entry.offset = image_.map(rva, entry.size);
            entries.add(entry);
        }
    }

    const ResourceSource& source_;
    const PeImage& image_;
    std::uint32_t root_;
    std::map<std::uint64_t, std::uint64_t> claimed_; // begin -> end
};

} // namespace

std::vector<ResourceEntry> readPeResources(const ResourceSource& source, std::uint64_t header,
                                           ContainerKind& kind) {
    const std::string coff = source.read(header, 24);
    if (coff.compare(0, 4, std::string("PE\0\0", 4)) != 0) {
        source.fail();
    }
    const std::uint16_t sectionCount = le::load16(coff.data() + 6);
    const std::uint16_t optionalSize = le::load16(coff.data() + 20);
    const std::string optional = source.read(header + 24, optionalSize);
    if (optional.size() < 2) {
        source.fail();
    }
    std::size_t directories = 0;
    switch (le::load16(optional.data())) {
    case 0x10B:
        kind = ContainerKind::pe32;
        directories = 92;
        break;
    case 0x20B:
        kind = ContainerKind::pe32Plus;
        directories = 108;
        break;
    default:
        source.fail();
    }
    // The count of data directories, then the directories: the resources' is the third.
    if (optional.size() < directories + 4 + 3 * 8) {
        // An optional header too short for the third directory means no resources rather than a
        // damaged file. The least is 92 + 4 + 24 = 120 bytes for PE32 and 136 for PE32+.
        return {};
    }
    if (le::load32(optional.data() + directories) < 3) {
        return {};
    }
    const std::uint32_t resourceRva = le::load32(optional.data() + directories + 4 + 2 * 8);
    if (resourceRva == 0) {
        return {};
    }
    // The section table follows the optional header, whose size varies. Reading it first refuses a
    // count the file cannot hold before anything is reserved for it.
    const std::string table =
        source.read(header + 24 + optionalSize, std::uint64_t{sectionCount} * sectionHeaderSize);
    std::vector<Section> sections;
    sections.reserve(sectionCount);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const char* s = table.data() + i * sectionHeaderSize;
        const std::uint32_t virtualSize = le::load32(s + 8);
        const std::uint32_t rawSize = le::load32(s + 16);
        // Memory past the raw size is not in the file, and raw bytes past the virtual size are
        // padding, so the smaller counts: 0x1234 and 0x1400 give 0x1234. A virtual size of 0
        // leaves the raw size.
        sections.push_back({le::load32(s + 12),
                            virtualSize != 0 ? std::min(virtualSize, rawSize) : rawSize,
                            le::load32(s + 20)});
    }
    const PeImage image(source, std::move(sections));
    EntryList entries(source);
    ResourceTree(source, image, resourceRva).read(entries);
    return entries.take();
}

} // namespace qb::resources
