// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/handover.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the text one start hands to another as plain string work, with no process or socket: a
// request is built from a token and parsed back, and a time is read out of a startup id. Both
// halves have to agree on what counts as a token, because a refused one is left out of the
// request.
TEST(Handover, TheRequestCarriesAUsableTokenAndReadsBack) {
    const std::string longest(handover::maxTokenLength, 'a');
    const struct {
        std::string token;
        std::string request;
    } cases[] = {
        {"", "activate\n"},
        {"xterm-4242-host-quillbox-0_TIME123456",
         "activate xterm-4242-host-quillbox-0_TIME123456\n"},
        {longest, "activate " + longest + "\n"},
        {longest + "a", "activate\n"}, // too long to be a token
        {"two words", "activate\n"},
        {"line\nend", "activate\n"},
        {"caf\xC3\xA9", "activate\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(handover::activateRequest(c.token), c.request);
        const auto token = handover::parseActivateRequest(c.request);
        ASSERT_TRUE(token.has_value());
        // For "two words" the request is the bare "activate\n", which parses to an empty string
        // and not to an empty optional: still a request, only without a token.
        EXPECT_EQ(*token, c.request == "activate\n" ? std::string() : c.token);
    }
}

TEST(Handover, AnythingElseIsNoRequest) {
    // "activate \n" is refused although "activate\n" is accepted, since a space has to be followed
    // by a token.
    for (const char* line : {"", "activate", "activate \n", "activat\n", "activatex\n",
                             "activate a b\n", "activate\tx\n", "ok\n", "activate x\n\n"}) {
        EXPECT_FALSE(handover::parseActivateRequest(line).has_value()) << line;
    }
}

TEST(Handover, TheStartupIdGivesTheTimeOfTheUsersAction) {
    const struct {
        const char* id;
        std::uint32_t time;
    } cases[] = {
        {"xterm-4242-host-quillbox-0_TIME123456", 123456},
        {"a_TIME1_TIME4294967295", 4294967295u},
        {"a_TIME4294967296", 0}, // beyond an X time
        {"a_TIME12x", 0},
        {"a_TIME", 0},
        {"a1b2c3", 0}, // a Wayland token carries no time
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handover::startupTime(c.id), c.time) << c.id;
    }
}

} // namespace
