// SPDX-License-Identifier: GPL-3.0-or-later
#include "tableexport/cli/exportcommand.h"

#include <iostream>
#include <unistd.h>

// Passes the words after the program's name to the command, with a session taken from the
// environment and the process's own outputs, and returns its code as the exit status.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const qb::Session session = qb::Session::fromEnvironment();
    const qb::tableexport::ExportCommandContext context{session, qb::FormatSettings::current(),
                                                        STDOUT_FILENO, std::cerr};
    return qb::tableexport::runExportCommand(arguments, context);
}
