// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/resourcefile.h"

#include <cstdint>
#include <string>
#include <vector>

// Resource containers built byte by byte from the published layouts, with the places a test
// corrupts at known offsets.
namespace qb::resources::testing {

struct Resource {
    ResourceId type;
    ResourceId name;
    std::string data;
    std::uint16_t language = 0x040C; // French (France), for the 32-bit containers
};

ResourceId number(std::uint16_t value);
ResourceId named(std::string name);

// MZ header (e_lfanew 0x40), NE header at 0x40 with its resource table right after it at
// 0x80: the shift at 0x80, the first TYPEINFO at 0x82, its first NAMEINFO at 0x8A. The
// resources' bytes follow, each starting on an alignment unit and padded to whole units.
// Types keep the order of their first resource; names (Pascal strings) follow the table.
std::string neFile(const std::vector<Resource>& resources, unsigned shift);
inline constexpr std::size_t neTable = 0x80;

// MZ header, PE header at 0x40, one section ".rsrc" at file offset 0x200 mapped at RVA
// 0x1000 holding the resource tree: the root directory at 0x200, then the name directories
// of each type in order, then the language directories, the data entries, the names and the
// data. `plus` makes a PE32+ (64-bit) image.
std::string peFile(const std::vector<Resource>& resources, bool plus);
// The same program around the bytes of a resource section made by hand.
std::string peImage(std::string section, bool plus);
inline constexpr std::size_t peSection = 0x200;
inline constexpr std::uint32_t peSectionRva = 0x1000;

// The empty entry, then one header and data per resource, each DWORD-aligned.
std::string res32File(const std::vector<Resource>& resources);
// One header and data per resource, flags 0x1030 as a binary form file has them.
std::string res16File(const std::vector<Resource>& resources);

struct IconImage {
    std::uint8_t width, height, colors;
    std::uint16_t planes, bitCount;
    std::string bytes;
    std::uint16_t number; // of its icon resource
};
// A group icon resource's bytes naming `images`.
std::string iconGroup(const std::vector<IconImage>& images);
// The .ICO file that holds `images`.
std::string icoFile(const std::vector<IconImage>& images);

// Little-endian stores into a built file, for the corrupted cases.
void put16(std::string& bytes, std::size_t at, std::uint16_t value);
void put32(std::string& bytes, std::size_t at, std::uint32_t value);
std::uint32_t get32(const std::string& bytes, std::size_t at);

} // namespace qb::resources::testing
