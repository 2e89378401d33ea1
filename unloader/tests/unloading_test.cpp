// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/modules/fakemodules.h"
#include "unloader/dlllisting.h"
#include "unloader/unloading.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using qb::FakeModuleService;
using qb::unloader::Refusal;

std::vector<std::string> itemTexts(const std::vector<qb::unloader::ListedDll>& listed) {
    std::vector<std::string> texts;
    for (const auto& dll : listed) {
        texts.push_back(dll.itemText);
    }
    return texts;
}

TEST(DllListing, ListsLibrariesInSystemOrderWithTheirCurrentCount) {
    FakeModuleService modules;
    modules.add("zlib_deflate", 1);
    modules.addProgram("init", 1);
    modules.add("a_module_with_a_name_far_longer_than_nine_characters", 0);
    modules.add("snd", 7);
    const auto listed = qb::unloader::listLoadedDlls(modules);
    EXPECT_EQ(itemTexts(listed),
              (std::vector<std::string>{"zlib_deflate (1)",
                                        "a_module_with_a_name_far_longer_than_nine_characters (0)",
                                        "snd (7)"}));
    EXPECT_EQ(listed[2].entry.name, "snd");
    EXPECT_EQ(qb::unloader::dllHeaderCaption(listed.size()), "3 DLL Chargées");
}

TEST(DllListing, KeepsAtMostThreeHundred) {
    FakeModuleService modules;
    for (int i = 0; i < 305; ++i) {
        modules.add("m" + std::to_string(i), i % 3);
    }
    const auto listed = qb::unloader::listLoadedDlls(modules);
    ASSERT_EQ(listed.size(), 300u);
    EXPECT_EQ(listed.back().itemText, "m299 (2)");
}

TEST(Unloading, ReleasesUntilNobodyUsesTheModule) {
    FakeModuleService modules;
    modules.add("used5", 5);
    modules.add("idle", 0);
    EXPECT_EQ(qb::unloader::unloadModule(modules, "used5"), std::nullopt);
    EXPECT_EQ(modules.releases(), std::vector<std::string>(5, "used5"));
    EXPECT_FALSE(modules.loaded("used5"));
    EXPECT_EQ(qb::unloader::unloadModule(modules, "idle"), std::nullopt);
    EXPECT_FALSE(modules.loaded("idle"));
}

TEST(Unloading, AModuleAlreadyGoneIsNoRefusal) {
    FakeModuleService modules;
    EXPECT_EQ(qb::unloader::unloadModule(modules, "gone"), std::nullopt);
}

// Each way the system can keep a module ends the loop at once, with its reason.
TEST(Unloading, ARefusalEndsTheLoopWithTheSystemsReason) {
    struct Case {
        int error;
        std::vector<std::string> users;
        int usage;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {EPERM, {}, 1, "opération non permise (réservée à l'administrateur)"},
        {EWOULDBLOCK, {"nft_compat"}, 1, "encore utilisé par le module nft_compat"},
        {EWOULDBLOCK,
         {"snd_pcm", "snd_timer"},
         2,
         "encore utilisé par les modules snd_pcm, snd_timer"},
        {EWOULDBLOCK, {}, 3, "encore utilisé (3 utilisations)"},
        {EBUSY, {}, 0, "module occupé (en cours de chargement ou de déchargement, ou permanent)"},
        {EFAULT, {}, 1, "erreur système " + std::to_string(EFAULT)},
    };
    for (const Case& c : cases) {
        FakeModuleService modules;
        modules.add("held", c.usage, c.users);
        modules.refuse("held", c.error);
        EXPECT_EQ(qb::unloader::unloadModule(modules, "held"), (Refusal{"held", c.reason}))
            << c.reason;
        EXPECT_EQ(modules.releases().size(), 1u);
        EXPECT_TRUE(modules.loaded("held"));
    }
}

TEST(Unloading, ACountThatDoesNotDropEndsTheLoop) {
    FakeModuleService modules;
    modules.add("stuck", 2);
    modules.stick("stuck");
    EXPECT_EQ(qb::unloader::unloadModule(modules, "stuck"),
              (Refusal{"stuck", "le nombre d'utilisations ne diminue pas (2 utilisations)"}));
    EXPECT_EQ(modules.releases().size(), 1u);
}

TEST(Unloading, OneMessageNamesEveryModuleLeftLoaded) {
    EXPECT_EQ(qb::unloader::refusalMessage({{"btrfs", "opération non permise"}}),
              "Impossible de décharger btrfs : opération non permise");
    EXPECT_EQ(qb::unloader::refusalMessage({{"a", "r1"}, {"b", "r2"}}),
              "Impossible de décharger ces modules :\na : r1\nb : r2");
}

} // namespace
