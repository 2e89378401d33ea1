// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// Linux figures shown in the clock panel's resources mode, each as a percentage free:
// memory available (MemAvailable of /proc/meminfo), processor time idle since the previous
// reading (/proc/stat) and space free in the user's home folder (statvfs).
struct SystemFigures {
    std::optional<int> memoryFree;
    std::optional<int> processorIdle;
    std::optional<int> homeSpaceFree;
};

class SystemFiguresReader {
public:
    SystemFigures read();

private:
    unsigned long long lastTotal_ = 0;
    unsigned long long lastIdle_ = 0;
};

// The lock keys that are on, from the keyboard LEDs the kernel lists in /sys/class/leds.
struct LockKeys {
    bool num = false;
    bool caps = false;
    bool scroll = false;
};
LockKeys readLockKeys();
