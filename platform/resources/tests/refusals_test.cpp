// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "platform/resources/iconresources.h"
#include "platform/resources/resourceerror.h"
#include "platform/resources/resourcefile.h"
#include "platform/resources/tests/fixtures.h"
#include "platform/resources/tests/resourcebuilder.h"
#include "testsupport/tempdir.h"

#include <functional>
#include <gtest/gtest.h>

namespace qb::resources::testing {
namespace {

// Checks that damaged resource containers are refused with an error naming the file, and that the
// undamaged ones are read. Four small builders wrap the same two forms as NE, PE, 32-bit and
// 16-bit .RES bytes, and most rows of the refusal table take one of these and overwrite a field in
// a copy. The main test writes each result to disk and opens it, while the others cover paths that
// are not files, a file cut after opening and inconsistent icon groups. The corrupted offsets are
// plain numbers, so changing the two forms or the builder's layout means recomputing them.
std::uint16_t get16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(get32(bytes + std::string(2, '\0'), at) & 0xFFFF);
}

// Both resources have type 10, so every container built from them has a single type with two
// names, the first a text and the second a number. The rows below need both kinds: only the text
// has a length and an offset to corrupt.
const std::vector<Resource> twoForms = {
    {number(10), named("TFORM1"), form1},
    {number(10), number(2), form2},
};

// NE with the two forms at shift 4: TYPEINFO at 0x82, NAMEINFOs at 0x8A and 0x96.
std::string ne() {
    return neFile(twoForms, 4);
}
// PE with the two forms: the root at 0x200 with its one type entry at 0x210; the name
// directory at +0x18 (entries at 0x228 and 0x230); language directories at +0x38 and +0x50
// (entries at 0x248 and 0x260); data entries at +0x68 and +0x78; the name "TFORM1" at +0x88.
std::string pe() {
    return peFile(twoForms, false);
}
// In a PE directory entry the high bit of the second word says that the target is another
// directory, not a data entry. The other bits are an offset from the start of the resource
// section.
constexpr std::uint32_t subdirectory = 0x80000000u;
// 32-bit .RES: the empty entry, then the first form's header at 32 (its name at 44).
std::string res32() {
    return res32File(twoForms);
}
std::string res16() {
    return res16File(twoForms);
}

// The bytes come from a function, so a container is built when the test reaches its row and not
// while the table is being initialised.
struct Refusal {
    const char* label;
    std::function<std::string()> bytes;
};

// The bytes are taken by value, so the change works on a copy. It must write inside the existing
// size, since put16 and put32 overwrite and never extend.
std::string patched(std::string bytes, const std::function<void(std::string&)>& change) {
    change(bytes);
    return bytes;
}

// Positions in the rows count from the start of the file, but targets written into PE entries
// count from the section at 0x200. So 0x22C is the target word of the first name entry, and the
// 0x18 stored there leads back to the directory at 0x218 that holds it.
const std::vector<Refusal> refusals = {
    // The programs' headers.
    {"MZ header cut short", [] { return std::string("MZ\x90\0", 4); }},
    {"e_lfanew past the end",
     [] { return patched(ne(), [](auto& b) { put32(b, 0x3C, 0x7FFFFFF0); }); }},
    {"MZ with neither NE nor PE", [] { return patched(ne(), [](auto& b) { b[0x40] = 'L'; }); }},
    // NE resource tables.
    {"NE type count larger than the table",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x84, 0xFFFF); }); }},
    {"NE resource offset past the end",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x8A, 0xFFFF); }); }},
    {"NE resource length past the end",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x8C, 0x4000); }); }},
    {"NE resources that overlap",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x96, get16(b, 0x8A)); }); }},
    {"NE name length past the table",
     [] { return patched(ne(), [](auto& b) { b[neTable + get16(b, 0x90)] = '\xFF'; }); }},
    {"NE name offset past the table",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x90, 0x7FF0); }); }},
    {"NE type name offset past the table",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x82, 0x7FF0); }); }},
    {"NE alignment shift beyond 16",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x80, 20); }); }},
    {"NE table without its end",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x40 + 0x26, 0x40 + 0x18); }); }},
    {"NE table after the resident names",
     [] { return patched(ne(), [](auto& b) { put16(b, 0x40 + 0x24, 0x7000); }); }},
    // PE resource trees.
    {"PE type directory that loops back to the root",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x214, subdirectory | 0); }); }},
    {"PE name directory that points at itself",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x22C, subdirectory | 0x18); }); }},
    {"PE language directories that overlap",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x234, subdirectory | 0x40); }); }},
    {"PE two types on one name directory",
     [] {
         // Three distinct types give the root three entries, at 0x210, 0x218 and 0x220, whose
         // targets are the words at 0x214, 0x21C and 0x224.
         return patched(peFile({{number(10), number(1), "a"},
                                {number(6), number(1), "b"},
                                {number(14), number(1), "c"}},
                               false),
                        [](auto& b) {
                            // The second and third types now lead to the first one's name
                            // directory. Each target is valid by itself; only their sharing is
                            // wrong.
                            put32(b, 0x21C, get32(b, 0x214));
                            put32(b, 0x224, get32(b, 0x214));
                        });
     }},
    {"PE two names on one data entry",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x264, get32(b, 0x24C)); }); }},
    {"PE entry count larger than the section",
     [] { return patched(pe(), [](auto& b) { put16(b, 0x20E, 0xFFFF); }); }},
    {"PE data outside every section",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x268, 0x00900000); }); }},
    {"PE data size past the section",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x26C, 0x00100000); }); }},
    {"PE name length past the section",
     [] { return patched(pe(), [](auto& b) { put16(b, 0x288, 0x7FFF); }); }},
    {"PE data entry where a type directory belongs",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x214, 0x68); }); }},
    {"PE directory where a data entry belongs",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x24C, subdirectory | 0x50); }); }},
    {"PE directory offset past the section",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x214, subdirectory | 0x7FFF0); }); }},
    {"PE section past the end of the file",
     [] { return patched(pe(), [](auto& b) { put32(b, 0x40 + 24 + 224 + 20, 0x00F00000); }); }},
    {"PE more sections than the file holds",
     [] { return patched(pe(), [](auto& b) { put16(b, 0x40 + 6, 0xFFFF); }); }},
    {"PE optional header past the end",
     [] { return patched(pe(), [](auto& b) { put16(b, 0x40 + 20, 0xFFFF); }); }},
    {"PE unknown optional header",
     [] { return patched(pe(), [](auto& b) { put16(b, 0x40 + 24, 0x0107); }); }},
    // 32-bit resource files.
    {"RES32 data size past the end",
     [] { return patched(res32(), [](auto& b) { put32(b, 32, 0x7FFFFFFF); }); }},
    {"RES32 header size past the end",
     [] { return patched(res32(), [](auto& b) { put32(b, 36, 0x7FFFFFFF); }); }},
    {"RES32 header smaller than its fields",
     [] { return patched(res32(), [](auto& b) { put32(b, 36, 16); }); }},
    {"RES32 name past its header",
     [] {
         // Twelve UTF-16 units make 24 bytes, with no zero unit to end the name.
         std::string units;
         for (int i = 0; i < 12; ++i) {
             units += std::string("A\0", 2);
         }
         // The header size of 0x20 covers its two size words and the 24 bytes of units exactly, so
         // the type's name reaches the end of the header unfinished.
         return res32File({}) + std::string("\0\0\0\0\x20\0\0\0", 8) + units;
     }},
    {"RES32 entry cut short", [] { return res32() + std::string("\x10\0\0", 3); }},
    // 16-bit resource files.
    {"RES16 size past the end",
     [] { return patched(res16(), [](auto& b) { put32(b, 13, 0xFFFFFFFF); }); }},
    {"RES16 name without its end", [] { return std::string("\xFF\x0A\x00TFORM1", 9); }},
    {"RES16 name longer than 255", [] { return "RCDATA" + std::string(300, 'N'); }},
    {"RES16 header cut short", [] { return std::string("\xFF\x0A\x00\xFF\x01\x00\x30", 7); }},
    {"RES16 of nothing", [] { return std::string(); }},
};

// A row fails if the file opens, or if the error's text differs. ADD_FAILURE does not stop the
// loop, so the remaining rows still run, but an exception of another type leaves the test.
TEST(ResourceRefusals, EachHostileDirectoryIsRefusedNamingTheFile) {
    const qb::testing::TempDir dir;
    const std::string path = dir / "Hostile.exe";
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.label);
        // All rows reuse one path ending in .exe, even the .RES ones, so the refusal and its
        // message have to come from the content just written.
        qb::testing::writeFile(path, refusal.bytes());
        try {
            const ResourceFile file = ResourceFile::open(path);
            ADD_FAILURE() << "accepted with " << file.entries().size() << " entries";
        } catch (const EInvalidResources& error) {
            EXPECT_EQ(std::string(error.what()), "Format de ressources incorrect : " + path);
        }
    }
}

TEST(ResourceRefusals, TheUntouchedFixturesAreRead) {
    // So that each refusal above is the change's doing and not the fixture's.
    for (const std::string& bytes : {ne(), pe(), res32(), res16()}) {
        // The four formats share a name without extension, so they must be told apart by their
        // bytes. The count of 2 also means that the empty entry opening a 32-bit .RES is not
        // listed.
        EXPECT_EQ(ResourceFile::fromBytes(bytes, "good").entries().size(), 2u);
    }
}

// A directory and a missing path are distinct failures: the first has its own message, the second
// its own exception type.
TEST(ResourceRefusals, SomethingElseThanAFileIsNotOpened) {
    const qb::testing::TempDir dir;
    try {
        ResourceFile::open(dir.path());
        ADD_FAILURE() << "a directory was opened";
    } catch (const EInvalidResources& error) {
        EXPECT_EQ(std::string(error.what()), dir.path() + " n'est pas un fichier");
    }
    EXPECT_THROW(ResourceFile::open(dir / "missing.exe"), EFOpenError);
}

TEST(ResourceRefusals, AFileThatShrankAfterOpeningIsRefusedWhenRead) {
    const qb::testing::TempDir dir;
    const std::string path = dir.write("Unit1.res", res16());
    const ResourceFile file = ResourceFile::open(path);
    // The full file has 62 bytes and the second form's data starts at 45, so after the cut to 20
    // bytes the entry listed at opening points past the end.
    qb::testing::writeFile(path, res16().substr(0, 20));
    EXPECT_THROW(file.read(file.entries()[1]), EInvalidResources);
}

std::string withGroup(const std::string& group) {
    std::vector<Resource> resources = sampleResources();
    // This relies on the icon group being the last of the sample resources; the icon images it
    // refers to stay as they are.
    resources.back().data = group;
    return res32File(resources);
}

TEST(ResourceRefusals, AnIconGroupThatCannotBeMadeAnIconIsRefused) {
    std::vector<IconImage> twice = iconImages();
    // Both entries of the group now carry the number 7.
    twice[1].number = twice[0].number;
    std::vector<IconImage> missing = iconImages();
    // The sample icons are numbered 7 and 3, so 99 refers to no resource.
    missing[1].number = 99;
    // The word at 4 is the image count, raised to 3 over two entries. Below, the word at 2 is the
    // group's kind, which is 1 for icons.
    const std::string counted = patched(iconGroup(iconImages()), [](auto& g) { put16(g, 4, 3); });
    const std::string notIcons = patched(iconGroup(iconImages()), [](auto& g) { put16(g, 2, 2); });
    for (const std::string& group :
         {iconGroup(twice), iconGroup(missing), counted, notIcons, std::string("\0\0\1", 3)}) {
        // Opening stays outside the try block because the container itself is valid: only the
        // group's content may cause the refusal.
        const ResourceFile file = ResourceFile::fromBytes(withGroup(group), "App.res");
        try {
            iconFileOf(file, iconGroups(file).at(0));
            ADD_FAILURE() << "an icon was made";
        } catch (const EInvalidResources& error) {
            EXPECT_EQ(std::string(error.what()), "Format de ressources incorrect : App.res");
        }
    }
}

} // namespace
} // namespace qb::resources::testing
