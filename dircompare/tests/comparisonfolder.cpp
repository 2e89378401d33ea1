// SPDX-License-Identifier: GPL-3.0-or-later
#include "comparisonfolder.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace qb::testing {

// Fills the file with one repeated byte, so files of equal size are also equal in content, and
// sets the times after writing, since the write itself would change them.
std::string ComparisonFolder::file(const std::string& name, std::size_t size,
                                   std::time_t mtime) const {
    const std::string full = write(name, std::string(size, 'x'));
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    if (::utimensat(AT_FDCWD, full.c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot stamp " + full);
    }
    return full;
}

} // namespace qb::testing
