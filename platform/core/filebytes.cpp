// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/filebytes.h"

#include "platform/core/errors.h"

#include <cerrno>
#include <unistd.h>

namespace qb {

namespace {

// One loop for the four calls: `step(done)` transfers from `done` on.
template <typename Step>
ssize_t transferAll(std::size_t size, bool zeroEnds, Step step) {
    // The count moved so far is also where the next step starts; a size of 0 returns 0 without a
    // system call.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t moved = step(done);
        if (moved < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (moved == 0) {
            // For a read, zero is the end of the file: 60 bytes and then 0 of 100 asked for return
            // 60.
            if (zeroEnds) {
                break;
            }
            // A write that returns 0 reports no errno of its own, and trying again could loop
            // without end.
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<std::size_t>(moved);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

ssize_t readAll(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    return transferAll(size, true,
                       [&](std::size_t done) { return ::read(fd, bytes + done, size - done); });
}

ssize_t readAllAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    return transferAll(size, true, [&](std::size_t done) {
        // pread does not move the position, so each step works out its own: offset 1000 with 300
        // bytes done goes on at 1300.
        return ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    });
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    return transferAll(size, false, [&](std::size_t done) {
               return ::write(fd, bytes + done, size - done);
           }) >= 0;
}

bool writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    return transferAll(size, false, [&](std::size_t done) {
               return ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
           }) >= 0;
}

std::optional<std::string> readAllBytes(int fd, std::size_t maxBytes) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = readAll(fd, buffer, sizeof buffer);
        if (got < 0) {
            throw EInOutError::fromErrno(errno);
        }
        // The bytes held never exceed maxBytes, so the subtraction cannot wrap, while a sum could
        // with the default limit. Exactly maxBytes is still accepted.
        if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // readAll comes back short only at the end, so a full block needs another round: a file of
        // 65536 bytes takes a second one that gets 0.
        if (static_cast<std::size_t>(got) < sizeof buffer) {
            return bytes;
        }
    }
}

} // namespace qb
