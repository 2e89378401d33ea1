// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QWidget;

// Asks the X11 window manager to activate the window as the answer to a user action made at
// `time` (X server time, as a start's startup id carries it), the way a desktop's own launcher
// does; the toolkit has no public call for it. False when not on X11 or without a time: the
// caller then activates the window the toolkit's way.
bool requestX11Activation(QWidget* window, std::uint32_t time);
