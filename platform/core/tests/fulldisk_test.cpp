// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "platform/core/lzcopy.h"
#include "platform/core/profile.h"
#include "testsupport.h"
#include "testsupport/smalldisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

// The writers of the platform that can write a file in place (a file with several hard
// links), each on a disk with room for the new content once but not a second time: the
// write fails and the file stays byte for byte as it was.
namespace qb {
namespace {

using qb::testing::readFile;
using qb::testing::SmallDisk;
using qb::testing::TempDir;
using qb::testing::writeFile;

std::string numberedLines(std::size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += "unit" + std::to_string(line) + " = " + std::to_string(line * 7) + "\r\n";
    }
    text.resize(bytes);
    return text;
}

TEST(FullDisk, ACopyOntoAHardLinkedTargetLeavesItAsItWas) {
    SmallDisk disk;
    if (!disk.active()) {
        GTEST_SKIP() << disk.reason();
    }
    TempDir sourceFolder;
    const std::string source = sourceFolder.file("UNITS.PAS");
    const std::string content = numberedLines(120 * 1024);
    writeFile(source, content);
    const std::string target = disk.file("UNITS.PAS");
    writeFile(target, "old unit\r\n");
    std::filesystem::create_hard_link(target, disk.file("UNITS.BAK"));
    disk.leaveRoomForOneCopy(content.size(), 10);

    EXPECT_EQ(LzCopyService().copy(source, target), lz::writeError);
    EXPECT_EQ(readFile(target), "old unit\r\n");
    EXPECT_EQ(disk.names(), (std::set<std::string>{"UNITS.BAK", "UNITS.PAS"}));
}

TEST(FullDisk, ASettingsWriteIntoAHardLinkedFileLeavesItAsItWas) {
    SmallDisk disk;
    if (!disk.active()) {
        GTEST_SKIP() << disk.reason();
    }
    const std::string path = disk.file("quillbox.Ini");
    std::string old = "[Grep]\r\n";
    for (int key = 0; old.size() < 4000; ++key) {
        old += "Texte" + std::to_string(key) + "=Form1.Caption\r\n";
    }
    writeFile(path, old);
    std::filesystem::create_hard_link(path, disk.file("shared.Ini"));
    const std::string value(255, 'x'); // the file grows past the page it fills
    disk.leaveRoomForOneCopy(old.size() + value.size() + 16, old.size());

    try {
        ProfileFile(path).writeString("Grep", "Masque", value);
        ADD_FAILURE() << "the settings file grew on a full disk";
    } catch (const EIniFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Ne peut écrire dans " + path);
    }
    EXPECT_TRUE(readFile(path) == old);
    EXPECT_EQ(disk.names(), (std::set<std::string>{"quillbox.Ini", "shared.Ini"}));
}

} // namespace
} // namespace qb
