// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>

// The toolbox's own command line, read before anything of the windowing is made: --help and
// --version answer on a terminal without a display, and a word the toolbox does not take is
// a usage error rather than Qt's abort for want of a display. Qt's standard options (-display,
// -platform, -style ...) are left for Qt.
namespace shellstart {

// The exit code when the command line was answered here (the help, the version, a usage
// error on `errors`); nothing when the toolbox is to start.
std::optional<int> answerCommandLine(int argc, char** argv, int standardOutput,
                                     std::ostream& errors);

} // namespace shellstart
