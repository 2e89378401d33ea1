// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "platform/resources/formresources.h"
#include "platform/resources/iconresources.h"
#include "platform/resources/resourcefile.h"
#include "platform/resources/tests/fixtures.h"
#include "platform/resources/tests/resourcebuilder.h"
#include "testsupport/tempdir.h"

#include <functional>
#include <gtest/gtest.h>

namespace qb::resources::testing {
namespace {

// Checks ResourceFile and the form and icon helpers on files built in each container format.
// containers() pairs a builder with what the opened file should show: its kind, whether entries
// carry a language, and the unit their sizes are rounded to. Several tests loop over that list
// with the same sample resources, so a difference between formats shows up under the container's
// label; the others build a single file for one special case.
struct Container {
    const char* label;
    std::function<std::string(const std::vector<Resource>&)> build;
    ContainerKind kind;
    bool languages;
    std::size_t unit; // a 16-bit program's resources are whole units of this many bytes
};

// The NE rows differ in their alignment shift, and unit is 1 << shift: 16, 512 and 1 bytes for
// shifts 4, 9 and 0.
const std::vector<Container>& containers() {
    static const std::vector<Container> all = {
        {"NE, shift 4", [](const auto& r) { return neFile(r, 4); }, ContainerKind::ne, false, 16},
        {"NE, shift 9", [](const auto& r) { return neFile(r, 9); }, ContainerKind::ne, false, 512},
        {"NE, shift 0", [](const auto& r) { return neFile(r, 0); }, ContainerKind::ne, false, 1},
        {"PE32", [](const auto& r) { return peFile(r, false); }, ContainerKind::pe32, true, 1},
        {"PE32+ library", [](const auto& r) { return peFile(r, true); }, ContainerKind::pe32Plus,
         true, 1},
        {"32-bit .RES", res32File, ContainerKind::res32, true, 1},
        {"16-bit .RES", res16File, ContainerKind::res16, false, 1},
    };
    return all;
}

// Returns the first entry with this type and name, whatever its language, or null. The pointer
// leads into the file's own list, so it must not outlive the file.
const ResourceEntry* find(const ResourceFile& file, const ResourceId& type,
                          const ResourceId& name) {
    for (const ResourceEntry& entry : file.entries()) {
        if (entry.type == type && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Rounds up to a multiple of unit, which must not be 0: 17 in units of 16 gives 32 / 16 * 16 = 32.
std::size_t roundedUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

TEST(ResourceContainers, EachKindListsItsResourcesWithTheirBytes) {
    const qb::testing::TempDir dir;
    for (const Container& container : containers()) {
        SCOPED_TRACE(container.label);
        const std::string path = dir.write("sample.bin", container.build(sampleResources()));
        const ResourceFile file = ResourceFile::open(path);
        EXPECT_EQ(file.kind(), container.kind);
        ASSERT_EQ(file.entries().size(), sampleResources().size());
        for (const Resource& resource : sampleResources()) {
            SCOPED_TRACE(resource.type.text() + "/" + resource.name.text());
            const ResourceEntry* entry = find(file, resource.type, resource.name);
            // An ASSERT, since the lines below dereference the pointer.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->size, roundedUp(resource.data.size(), container.unit));
            const std::string bytes = file.read(*entry);
            EXPECT_EQ(bytes.substr(0, resource.data.size()), resource.data);
            // Only zero padding may follow the data. With no padding the search starts at the end
            // and gives npos as well.
            EXPECT_EQ(bytes.find_first_not_of('\0', resource.data.size()), std::string::npos);
            if (container.languages) {
                EXPECT_EQ(entry->language, std::optional<std::uint16_t>(0x040C));
            } else {
                EXPECT_EQ(entry->language, std::nullopt);
            }
        }
    }
}

TEST(ResourceContainers, NamesReadAsTextWhateverTheirForm) {
    EXPECT_EQ(number(14).text(), "14");
    EXPECT_EQ(named("MAINICON").text(), "MAINICON");
    // Names in UTF-16 come out as UTF-8, one beyond the first plane included.
    std::string res = res32File({{number(10), number(1), "x"}});
    // Holds what follows the two size fields of the entry. Those take 8 bytes, so padding this
    // part alone to 4 gives the same alignment as in the file.
    std::string header;
    auto add16 = [&](std::uint16_t v) {
        header += static_cast<char>(v & 0xFF);
        header += static_cast<char>(v >> 8);
    };
    // A hand-made entry: data 1 byte, type RCDATA, name "É😀" (with a lone surrogate after).
    add16(0xFFFF);
    add16(10);
    for (const std::uint16_t unit : {0x00C9, 0xD83D, 0xDE00, 0xD800, 0x0000}) {
        add16(unit);
    }
    while (header.size() % 4 != 0) {
        header += '\0';
    }
    // The fixed fields after the names, all zero.
    header += std::string(16, '\0');
    std::string entry;
    entry += std::string("\x01\0\0\0", 4);
    // The type, the name and their padding take 16 bytes and the fixed fields 16, so the header
    // size is 8 + 32 = 40. It fits the low byte, and the other three are zero.
    entry += static_cast<char>(8 + header.size());
    entry += std::string(3, '\0');
    entry += header + "y";
    // The first 32 bytes of the built file are the empty entry that readRes32 requires; the
    // hand-made entry replaces the one built after it.
    const ResourceFile file = ResourceFile::fromBytes(res.substr(0, 32) + entry, "names.res");
    ASSERT_EQ(file.entries().size(), 1u);
    // 0x00C9 gives C3 89, the pair D83D DE00 gives F0 9F 98 80, and the lone D800 becomes the
    // replacement character, EF BF BD.
    EXPECT_EQ(file.entries()[0].name.text(), "\xC3\x89\xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(file.read(file.entries()[0]), "y");
}

TEST(ResourceForms, OnlyRcdataThatBeginsAnObjectStreamIsAForm) {
    for (const Container& container : containers()) {
        SCOPED_TRACE(container.label);
        const ResourceFile file =
            ResourceFile::fromBytes(container.build(sampleResources()), "sample.bin");
        std::vector<std::string> names;
        for (const FormResource& form : formResources(file)) {
            names.push_back(form.name);
            EXPECT_EQ(file.read(form.entry).substr(0, 4), "TPF0");
        }
        // Sorted so that the order in which a container lists its entries does not matter.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"2", "TFORM1"}));
    }
    // "TPF0" in a type other than RCDATA is no form.
    const ResourceFile other =
        ResourceFile::fromBytes(res16File({{number(6), named("TFORM1"), form1}}), "x.res");
    EXPECT_TRUE(formResources(other).empty());
}

TEST(ResourceForms, ABinaryFormFileIsAOneResourceFile) {
    // As the toolbox writes a binary form: RCDATA, the class name in capitals, flags 0x1030.
    const std::string dfm =
        std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 12) + std::string("\x11\0\0\0", 4) + form1;
    const qb::testing::TempDir dir;
    const ResourceFile file = ResourceFile::open(dir.write("Unit1.dfm", dfm));
    EXPECT_EQ(file.kind(), ContainerKind::res16);
    ASSERT_EQ(file.entries().size(), 1u);
    EXPECT_EQ(file.entries()[0].offset, 16u);
    const auto forms = formResources(file);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].name, "TFORM1");
    EXPECT_EQ(file.read(forms[0].entry), form1);
}

TEST(ResourceIcons, AGroupIsTheIconFileOfItsImages) {
    const std::string expected = icoFile(iconImages());
    for (const Container& container : containers()) {
        SCOPED_TRACE(container.label);
        const ResourceFile file =
            ResourceFile::fromBytes(container.build(sampleResources()), "sample.bin");
        const auto groups = iconGroups(file);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name.text(), "MAINICON");
        // The expected file is the same for every container, so padding added to a 16-bit
        // program's images must not reach the icon file.
        EXPECT_EQ(iconFileOf(file, groups[0]), expected);
    }
}

// Both images have type 3 and number 1 and differ only in language. The group is 0x040C, so
// choosing by number alone could give the English image.
TEST(ResourceIcons, TheImageOfTheGroupsLanguageIsTheOneTaken) {
    std::vector<Resource> resources = {
        {number(3), number(1), "english image", 0x0409},
        {number(3), number(1), "french image", 0x040C},
        {number(14), number(1), iconGroup({{16, 16, 16, 1, 4, "french image", 1}}), 0x040C},
    };
    const ResourceFile file = ResourceFile::fromBytes(peFile(resources, false), "lang.dll");
    const auto groups = iconGroups(file);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(iconFileOf(file, groups[0]), icoFile({{16, 16, 16, 1, 4, "french image", 1}}));
}

TEST(ResourceContainers, NoResourcesAtAllIsAnEmptyList) {
    for (const Container& container : containers()) {
        if (container.kind == ContainerKind::res16) {
            continue; // a 16-bit resource file of nothing is no file at all
        }
        SCOPED_TRACE(container.label);
        // A 32-bit resource file still has its marker entry, which readRes32 checks but does not
        // add to the list.
        const ResourceFile file = ResourceFile::fromBytes(container.build({}), "empty.bin");
        EXPECT_TRUE(file.entries().empty());
    }
}

TEST(ResourceContainers, TheLastUnitOfAProgramThatWasNotPaddedIsStillRead) {
    std::string ne = neFile({{number(10), named("TFORM1"), form1}}, 9);
    // Shift 9 pads the form to one 512-byte unit at the end of the file. Dropping that unit's
    // length and adding back form1's leaves the data without its padding, while the directory
    // still counts a whole unit.
    ne.resize(ne.size() - 512 + form1.size());
    const ResourceFile file = ResourceFile::fromBytes(ne, "short.exe");
    ASSERT_EQ(file.entries().size(), 1u);
    EXPECT_EQ(file.read(file.entries()[0]), form1);
}

} // namespace
} // namespace qb::resources::testing
