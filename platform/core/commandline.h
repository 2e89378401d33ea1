// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"

#include <ostream>
#include <string_view>

// What every command for scripts answers in the same way: a command line it will not run,
// its help and its version.
namespace qb {

// A command line the command will not run; nothing has been done.
class UsageError : public Error {
public:
    using Error::Error;
};

// "quillbox-x: message" and the line that points to the help.
void reportUsageError(std::ostream& errors, std::string_view command, const UsageError& error);

// The help as it is, or "quillbox-x (Quillbox) 1.1"; false when it could not be written.
bool writeHelp(int fd, std::string_view help);
bool writeVersion(int fd, std::string_view command);

} // namespace qb
