// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/handover.h"

#include <algorithm>
#include <cstdlib>

namespace handover {

namespace {

// Writes and reads the one-line request by which one start of the program asks another to come
// forward, with an optional activation token. The token comes from the environment, and a
// timestamp can be taken from its end. Writer, reader and environment lookup share one token
// check.
constexpr std::string_view requestWord = "activate";

// Accepts printable ASCII without spaces, so a token cannot break the line or its separator. An
// empty token passes too; callers test for that themselves.
bool usableToken(std::string_view token) {
    return token.size() <= maxTokenLength && std::all_of(token.begin(), token.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u > 0x20 && u < 0x7F;
           });
}

} // namespace

std::string activateRequest(std::string_view token) {
    std::string request(requestWord);
    // An unusable token is dropped, and the bare request still goes out.
    if (!token.empty() && usableToken(token)) {
        request += ' ';
        request += token;
    }
    request += '\n';
    return request;
}

std::optional<std::string> parseActivateRequest(std::string_view line) {
    if (line.empty() || line.back() != '\n') {
        return std::nullopt;
    }
    line.remove_suffix(1);
    if (line == requestWord) {
        return std::string();
    }
    // The size test demands at least one character after the space: "activate " with nothing
    // behind it is refused.
    if (line.size() > requestWord.size() + 1 && line.substr(0, requestWord.size()) == requestWord &&
        line[requestWord.size()] == ' ') {
        const std::string_view token = line.substr(requestWord.size() + 1);
        if (usableToken(token)) {
            return std::string(token);
        }
    }
    return std::nullopt;
}

std::string tokenFromEnvironment() {
    for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0' && usableToken(value)) {
            return value;
        }
    }
    return {};
}

// Returns 0 when there is no usable time: "x_TIME123" gives 123, "x_TIME12a" gives 0.
std::uint32_t startupTime(std::string_view startupId) {
    const std::size_t at = startupId.rfind("_TIME");
    if (at == std::string_view::npos) {
        return 0;
    }
    std::uint64_t time = 0;
    std::size_t digits = 0;
    for (std::size_t i = at + 5; i < startupId.size(); ++i, ++digits) {
        const char c = startupId[i];
        // Testing the range before multiplying keeps the 64-bit sum from overflowing, however many
        // digits follow.
        if (c < '0' || c > '9' || time > 0xFFFFFFFFull) {
            return 0;
        }
        time = time * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return digits > 0 && time <= 0xFFFFFFFFull ? static_cast<std::uint32_t>(time) : 0;
}

} // namespace handover
