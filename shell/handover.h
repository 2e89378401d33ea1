// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The message a second start sends the running copy: "activate", then, when the desktop
// started it with one, the start's activation token (the X11 startup id or the Wayland
// activation token), then a line end. The token lets the running copy take the keyboard focus
// as the answer to the user's own action, which a window manager that guards against windows
// stealing the focus would otherwise refuse.
namespace handover {

// Longest token passed on; a longer one, or one with a blank or control byte, is dropped.
inline constexpr std::size_t maxTokenLength = 256;

// The request for this token (empty: none).
std::string activateRequest(std::string_view token);

// The token of a well-formed request line (with its line end), empty when it carries none;
// nullopt when the line is not a request.
std::optional<std::string> parseActivateRequest(std::string_view line);

// The token of this start: DESKTOP_STARTUP_ID, else XDG_ACTIVATION_TOKEN, when usable.
std::string tokenFromEnvironment();

// The X server time of the user's action an X11 startup id carries ("..._TIME12345"); 0 when
// it carries none.
std::uint32_t startupTime(std::string_view startupId);

} // namespace handover
