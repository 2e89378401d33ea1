// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QUILLBOX.h"
#include "shell/startarguments.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    // Answered before the single-instance check and the display: `quillbox --help` neither
    // brings a running copy forward nor needs a screen.
    if (const std::optional<int> answered =
            shellstart::answerCommandLine(argc, argv, STDOUT_FILENO, std::cerr)) {
        return *answered;
    }
    return runQuillbox(argc, argv);
}
