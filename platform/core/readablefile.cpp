// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/readablefile.h"

#include "platform/core/errors.h"

#include <cerrno>
#include <fcntl.h>

namespace qb {

// Opens a path and captures its attributes from the descriptor, so they describe the very file
// that will be read; relative paths start at the current directory.
ReadableFile openForReading(const std::string& path) {
    return openForReadingAt(AT_FDCWD, path.c_str());
}

ReadableFile openForReadingAt(int directoryFd, const char* name) {
    ReadableFile file;
    file.fd.reset(::openat(directoryFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.fd.valid()) {
        file.error = errno;
        return file;
    }
    if (::fstat(file.fd.get(), &file.info) != 0) {
        // Saved before the reset, whose close could change errno; afterwards opened() is false.
        file.error = errno;
        file.fd.reset();
    }
    return file;
}

std::string notAFileMessage(std::string_view path) {
    return formatMessage("%s n'est pas un fichier", {path});
}

} // namespace qb
