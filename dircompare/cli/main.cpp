// SPDX-License-Identifier: GPL-3.0-or-later
#include "dircompare/cli/comparecommand.h"

#include <iostream>
#include <unistd.h>

// Passes the arguments after the program name to runCompareCommand, whose result becomes the exit
// status.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return qb::dircompare::runCompareCommand(arguments, {STDOUT_FILENO, std::cerr});
}
