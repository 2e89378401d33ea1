// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// The hourglass of long runs. While one lives, the application shows the wait cursor; the
// normal cursor comes back when it goes out of scope, also when the run fails. Nested
// hourglasses stack: the normal cursor returns with the outermost one.
namespace qb {

class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool active_ = false; // false without a GUI application (a core test, a tool run headless)
};

// Handed to long runs, called between two items so the window stays responsive (a stop
// button can be clicked).
using ProcessMessages = std::function<void()>;

// Lets the application handle every pending event; the usual ProcessMessages.
void processMessages();

} // namespace qb
