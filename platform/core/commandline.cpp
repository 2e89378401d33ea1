// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/commandline.h"

#include "platform/core/filebytes.h"
#include "quillbox_version.h"

#include <string>

namespace qb {

// Writes the standard replies of a command: usage errors go to a stream, while help and version go
// to a file descriptor through writeAll, whose result tells the caller whether the text got out.
void reportUsageError(std::ostream& errors, std::string_view command, const UsageError& error) {
    errors << command << ": " << error.what() << "\n"
           << "Essayez « " << command << " --help ».\n";
}

bool writeHelp(int fd, std::string_view help) {
    return writeAll(fd, help.data(), help.size());
}

bool writeVersion(int fd, std::string_view command) {
    const std::string version = std::string(command) + " (Quillbox) " + kQuillboxVersion + "\n";
    return writeAll(fd, version.data(), version.size());
}

} // namespace qb
