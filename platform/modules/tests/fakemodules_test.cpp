// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/modules/fakemodules.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

namespace {

// Pins down how the in-memory module service answers, so that other tests can build on it. Each
// test fills a fresh service, releases modules and reads back the counts, the errors and the log
// of releases.
TEST(FakeModules, EachReleaseLowersTheCountUntilTheModuleIsGone) {
    qb::FakeModuleService modules;
    modules.add("a", 2);
    modules.add("idle", 0);
    EXPECT_TRUE(modules.release("a").accepted());
    EXPECT_EQ(modules.usageCount("a"), 1);
    EXPECT_TRUE(modules.release("a").accepted());
    EXPECT_FALSE(modules.loaded("a"));
    EXPECT_TRUE(modules.release("idle").accepted());
    EXPECT_FALSE(modules.loaded("idle"));
    EXPECT_EQ(modules.release("a").error, ENOENT);
    // The log also holds the last call, which failed with ENOENT, so it records attempts in call
    // order and not just successes.
    EXPECT_EQ(modules.releases(), (std::vector<std::string>{"a", "a", "idle", "a"}));
}

TEST(FakeModules, RefusedStuckAndFailingModules) {
    qb::FakeModuleService modules;
    modules.add("held", 1, {"user"});
    modules.add("stuck", 4);
    modules.add("nomem", 1);
    modules.addProgram("prog", 1);
    modules.refuse("held", EWOULDBLOCK);
    modules.stick("stuck");
    modules.failMemoryOn("nomem");

    EXPECT_EQ(modules.release("held").error, EWOULDBLOCK);
    EXPECT_EQ(modules.usageCount("held"), 1);
    EXPECT_EQ(modules.usersOf("held"), std::vector<std::string>{"user"});
    EXPECT_TRUE(modules.release("stuck").accepted());
    // An accepted release need not lower the count, so a caller cannot take acceptance as
    // progress.
    EXPECT_EQ(modules.usageCount("stuck"), 4);
    EXPECT_THROW(modules.usageCount("nomem"), std::bad_alloc);
    const auto listed = modules.enumerate();
    ASSERT_EQ(listed.size(), 4u);
    // The listing follows the order of adding: index 0 is "held", index 3 is the program.
    EXPECT_TRUE(modules.isLibrary(listed[0]));
    EXPECT_FALSE(modules.isLibrary(listed[3]));
}

} // namespace
