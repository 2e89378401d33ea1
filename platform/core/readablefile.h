// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/uniquefd.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

// How every reader of outside files opens them. The open never blocks (a FIFO or a device
// put where a file was expected would hold the window for ever) and what was opened is
// looked at before a byte is read: anything but a regular file is refused by the reader,
// each with its own error class and the message notAFileMessage() gives.
namespace qb {

struct ReadableFile {
    UniqueFd fd;         // open whenever the path could be opened, whatever it names
    struct stat info {}; // of the open file, links followed
    int error = 0;       // errno of the failed open; 0 once open

    bool opened() const { return fd.valid(); }
    // Open, and a regular file: the only kind a reader reads.
    bool isFile() const { return fd.valid() && S_ISREG(info.st_mode); }
    std::uint64_t size() const { return static_cast<std::uint64_t>(info.st_size); }
};

// Opens `path` read-only and without blocking, and takes its attributes.
ReadableFile openForReading(const std::string& path);
// The same for `name` in the open directory `directoryFd`, for walks that open many files of
// one directory without looking the directories of the path up each time.
ReadableFile openForReadingAt(int directoryFd, const char* name);

// "%s n'est pas un fichier": a directory, a FIFO, a device or a socket where a file was
// expected.
std::string notAFileMessage(std::string_view path);

} // namespace qb
