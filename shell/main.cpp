// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QUILLBOX.h"

// Leaves the whole run to runQuillbox and returns its exit code.
int main(int argc, char** argv) {
    return runQuillbox(argc, argv);
}
