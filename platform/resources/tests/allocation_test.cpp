// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/formresources.h"
#include "platform/resources/iconresources.h"
#include "platform/resources/resourceerror.h"
#include "platform/resources/resourcefile.h"
#include "platform/resources/tests/fixtures.h"
#include "platform/resources/tests/resourcebuilder.h"

#include "platform/resources/tests/weighednew.h"
#include "testsupport/tempdir.h"

#include <filesystem>

#include <functional>
#include <gtest/gtest.h>

namespace qb::resources::testing {
namespace {

struct Weight {
    std::size_t largest;
    std::size_t total;
};

// What opening the file and making an icon of each group allocates, refused or not.
Weight weigh(const std::string& bytes) {
    const WeighedScope scope;
    try {
        const ResourceFile file = ResourceFile::fromBytes(bytes, "Hostile.exe");
        for (const ResourceEntry& group : iconGroups(file)) {
            iconFileOf(file, group);
        }
    } catch (const EInvalidResources&) {
    }
    return {scope.largest(), scope.total()};
}

std::string patched(std::string bytes, const std::function<void(std::string&)>& change) {
    change(bytes);
    return bytes;
}

TEST(ResourceAllocation, AHostileFileNeverMakesTheReaderAllocateMoreThanItHolds) {
    const std::vector<Resource> two = {{number(10), named("TFORM1"), form1},
                                       {number(10), number(2), form2}};
    // Many resources under one long type name: each entry keeps the name, so the copies
    // would grow as the square of the file.
    std::vector<Resource> longNames, longPascalNames;
    for (std::uint16_t i = 0; i < 400; ++i) {
        longNames.push_back({named(std::string(4000, 'T')), number(i), ""});
        longPascalNames.push_back({named(std::string(255, 'T')), number(i), ""});
    }
    // A group that names the one large image 600 times.
    std::vector<IconImage> sameImage(600, IconImage{32, 32, 0, 1, 32, "", 1});
    // Every entry of each level leads to the same directory below: a hundred entries a level
    // would make a million resources of a 5 KiB file.
    std::string shared;
    {
        constexpr std::uint32_t fan = 100;
        const std::uint32_t level = 16 + 8 * fan;
        shared.assign(3 * level + 16 + 4, '\0');
        for (std::uint32_t depth = 0; depth < 3; ++depth) {
            const std::uint32_t at = depth * level;
            put16(shared, at + 14, fan);
            for (std::uint32_t i = 0; i < fan; ++i) {
                put32(shared, at + 16 + 8 * i, depth == 2 ? 0x409 : i);
                put32(shared, at + 20 + 8 * i,
                      depth == 2 ? 3 * level : (0x80000000u | (at + level)));
            }
        }
        put32(shared, 3 * level, peSectionRva + 3 * level + 16);
        put32(shared, 3 * level + 4, 4);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"PE shared directories", peImage(shared, false)},
        {"NE count", patched(neFile(two, 4), [](auto& b) { put16(b, 0x84, 0xFFFF); })},
        {"NE shift", patched(neFile(two, 4), [](auto& b) { put16(b, 0x80, 16); })},
        {"PE entry count", patched(peFile(two, false), [](auto& b) { put16(b, 0x20E, 0xFFFF); })},
        {"PE sections", patched(peFile(two, true), [](auto& b) { put16(b, 0x46, 0xFFFF); })},
        {"PE data size", patched(peFile(two, false), [](auto& b) { put32(b, 0x26C, ~0u); })},
        {"PE long names", peFile(longNames, false)},
        {"NE long names", neFile(longPascalNames, 0)},
        {"RES32 header size", patched(res32File(two), [](auto& b) { put32(b, 36, ~0u); })},
        {"RES32 data size", patched(res32File(two), [](auto& b) { put32(b, 32, ~0u); })},
        {"RES16 size", patched(res16File(two), [](auto& b) { put32(b, 13, ~0u); })},
        {"icon named 600 times", res32File({{number(3), number(1), std::string(20000, 'I')},
                                            {number(14), number(1), iconGroup(sameImage)}})},
        {"icon group count",
         res32File({{number(14), number(1),
                     patched(iconGroup({}), [](auto& g) { put16(g, 4, 0xFFFF); })}})},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        const Weight weight = weigh(bytes);
        EXPECT_LE(weight.largest, bytes.size() + 4096);
        EXPECT_LE(weight.total, 8 * bytes.size() + 65536);
    }
}

TEST(ResourceAllocation, AProgramsResourcesAreReadWithoutItsOtherBytes) {
    // The sample program followed by a gigabyte of other sections (a hole in the file).
    const qb::testing::TempDir dir;
    const std::string path = dir.write("Large.exe", peFile(sampleResources(), false));
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    const WeighedScope scope;
    const ResourceFile file = ResourceFile::open(path);
    const auto forms = formResources(file);
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(file.read(forms[0].entry), form1);
    EXPECT_LE(scope.total(), 64u * 1024);
}

} // namespace
} // namespace qb::resources::testing
