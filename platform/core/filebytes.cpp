// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/filebytes.h"

#include "platform/core/errors.h"

#include <cerrno>
#include <unistd.h>

namespace qb {

std::optional<std::string> readAllBytes(int fd, std::size_t maxBytes) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EInOutError::fromErrno(errno);
        }
        if (got == 0) {
            return bytes;
        }
        if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace qb
