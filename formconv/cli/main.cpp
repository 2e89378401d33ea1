// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/cli/dfmcommand.h"
#include "formconv/filestreams.h"

#include <iostream>
#include <unistd.h>

// Wraps the process's standard input and output as borrowed descriptors, passes them to the
// command with the words after the program's name, and returns its result as the exit code.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    qb::formconv::FileInputStream standardInput(STDIN_FILENO, qb::formconv::Ownership::Borrowed);
    qb::formconv::FileOutputStream standardOutput(STDOUT_FILENO, qb::formconv::Ownership::Borrowed);
    return qb::formconv::runDfmCommand(arguments, {standardInput, standardOutput, std::cerr});
}
