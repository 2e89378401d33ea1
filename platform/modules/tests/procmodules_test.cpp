// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/errors.h"
#include "platform/modules/linuxmodules.h"
#include "platform/modules/procmodules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using qb::ModuleEntry;

// Checks the reading of the module list at three levels: the parser on literal text, the Linux
// service on a temporary file, and the service on the running kernel's own list. The helper here
// builds expected entries, which are compared whole, so an entry that differs in any field fails
// the test. The tests on the real list only query it, as releasing would change the machine.
ModuleEntry entry(std::string name, int usage, std::vector<std::string> users = {}) {
    ModuleEntry e;
    e.name = std::move(name);
    e.usageCount = usage;
    e.usedBy = std::move(users);
    return e;
}

TEST(ProcModules, ReadsNameUsageAndUsers) {
    // The lines cover the forms of the users field: none, several names, the marker alone, and a
    // name followed by the marker. The last line has "-" for the usage as well, which must read as
    // 0 and not drop the module.
    const std::string text =
        "nft_chain_nat 16384 3 - Live 0xffffffffc0a6d000\n"
        "nf_tables 299008 245 nft_chain_nat,nft_compat, Live 0x0000000000000000\n"
        "crc32c_intel 24576 1 [permanent], Live 0x0000000000000000\n"
        "vboxdrv 565248 2 vboxnetadp,[permanent], Live 0x0000000000000000 (OE)\n"
        "nounload 4096 - - Live 0x0000000000000000\n";
    const std::vector<ModuleEntry> expected = {
        entry("nft_chain_nat", 3), entry("nf_tables", 245, {"nft_chain_nat", "nft_compat"}),
        entry("crc32c_intel", 1),  entry("vboxdrv", 2, {"vboxnetadp"}),
        entry("nounload", 0),
    };
    EXPECT_EQ(qb::parseProcModules(text), expected);
}

TEST(ProcModules, SkipsLinesThatDoNotReadAsModules) {
    // Each bad line fails on its own ground: too few fields, a size that is not a number, a
    // negative usage, or nothing but blanks. The good line comes last, so it is found only if the
    // parser carries on past all of them and accepts a final line without a line end.
    const std::string text = "\n"
                             "garbage\n"
                             "onlyname 12\n"
                             "badsize x12 1 - Live 0x0\n"
                             "badusage 4096 -3 - Live 0x0\n"
                             "   \t \n"
                             "good 4096 0 - Live 0x0"; // no final line end
    EXPECT_EQ(qb::parseProcModules(text), std::vector<ModuleEntry>{entry("good", 0)});
}

// Gives each test a directory of its own. The process id and the test name are both part of the
// path, so test processes running side by side do not overwrite each other's list.
class ModuleListFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qb-modules-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& text) {
        const std::string path = (dir_ / "modules").string();
        // Opening the stream empties an existing file, so a second write replaces the list. The
        // temporary stream is destroyed at the end of this statement, which puts the text on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

// The backend reads the list afresh for each query. Only the listing is looked at: a test
// never releases a module through the real backend.
TEST_F(ModuleListFile, QueriesReadTheCurrentList) {
    const std::string path = write("snd 94208 2 snd_pcm,snd_timer, Live 0x0\n"
                                   "loop 32768 0 - Live 0x0\n");
    qb::LinuxModuleService modules(path);
    ASSERT_EQ(modules.enumerate().size(), 2u);
    EXPECT_TRUE(modules.isLibrary(modules.enumerate()[0]));
    EXPECT_EQ(modules.usageCount("snd"), 2);
    EXPECT_EQ(modules.usersOf("snd"), (std::vector<std::string>{"snd_pcm", "snd_timer"}));
    EXPECT_EQ(modules.usageCount("absent"), std::nullopt);

    // The same service object must now report "snd" as gone and "loop" at 1; an answer kept from
    // the first reading would still give 2 and 0.
    write("loop 32768 1 - Live 0x0\n");
    EXPECT_EQ(modules.usageCount("snd"), std::nullopt);
    EXPECT_EQ(modules.usageCount("loop"), 1);
}

TEST_F(ModuleListFile, NoListMeansNoModules) {
    // The directory exists but the file in it was never written, so a missing list is tested apart
    // from an unreadable one.
    qb::LinuxModuleService modules((dir_ / "missing").string());
    EXPECT_FALSE(modules.supported());
    EXPECT_TRUE(modules.enumerate().empty());
    EXPECT_EQ(modules.usageCount("loop"), std::nullopt);
}

TEST_F(ModuleListFile, AnUnreadableListIsAnError) {
    qb::LinuxModuleService modules(dir_.string()); // a directory cannot be read as a list
    EXPECT_TRUE(modules.supported());
    EXPECT_THROW(modules.enumerate(), qb::EInOutError);
    // An empty list is a system with modules, none loaded.
    qb::LinuxModuleService none(write(""));
    EXPECT_TRUE(none.supported());
    EXPECT_TRUE(none.enumerate().empty());
}

TEST(RealModuleList, ListsTheKernelModules) {
    if (!std::filesystem::exists("/proc/modules")) {
        GTEST_SKIP() << "this kernel shows no module list";
    }
    qb::LinuxModuleService modules;
    const std::vector<ModuleEntry> listed = modules.enumerate();
    std::ifstream file("/proc/modules");
    // Counts raw lines without the parser, so a parser that wrongly skipped many real lines would
    // show up as a gap of more than 3.
    std::size_t lines = 0;
    for (std::string line; std::getline(file, line);) {
        ++lines;
    }
    // Modules may come and go between the two readings; a few lines of difference are fine.
    EXPECT_NEAR(static_cast<double>(listed.size()), static_cast<double>(lines), 3.0);
    for (const ModuleEntry& module : listed) {
        EXPECT_FALSE(module.name.empty());
        // Holds for "-" too, which is read as 0; a negative usage never becomes an entry.
        EXPECT_GE(module.usageCount, 0);
        EXPECT_TRUE(modules.isLibrary(module));
    }
}

} // namespace
