// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <sys/types.h>

// The toolbox's only loops over read and write: each retries a call the system interrupted
// (a signal) and goes on after a short transfer, so that no caller takes a partial read for
// the end of a file or a partial write for all of it.
namespace qb {

// Reads until `size` bytes are in or the file ends: the bytes read (fewer than `size` only
// at the end of the file), or -1 with errno set.
ssize_t readAll(int fd, void* buffer, std::size_t size);
// The same at `offset`, leaving the descriptor's position alone.
ssize_t readAllAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);

// Writes all `size` bytes; false with errno set when the system refuses them (ENOSPC for a
// device that takes nothing and reports no error).
bool writeAll(int fd, const void* data, std::size_t size);
bool writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset);

// Reads everything from an open descriptor to its end, in large blocks, also from files
// whose size is not known beforehand (the kernel's lists). Returns nullopt when there is
// more than `maxBytes` (the reader's own bound on outside input); a read error raises
// EInOutError.
std::optional<std::string>
readAllBytes(int fd, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

} // namespace qb
