// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

// The quillbox-compare command: the comparison of two directories for scripts. It writes the
// listing the comparison window writes to a file, for the mode chosen, and answers like
// diff: 0 when the two sides are alike, 1 when they differ, 2 on trouble.
namespace qb::dircompare {

struct CompareCommandContext {
    int standardOutput;   // the listing, the help and the version
    std::ostream& errors; // what went wrong, and usage errors
};

enum CompareCommandResult : int {
    compareAlike = 0,     // every file paired with one of the same stamp
    compareDifferent = 1, // a file on one side only, or a pair that differs
    // A bad command line, a directory that cannot be read, a failed write; also a folder of a
    // tree or a file of a pair that could not be read, after the listing of the rest.
    compareTrouble = 2,
};

// `arguments` are the command's words after its name; returns one of the codes above.
int runCompareCommand(const std::vector<std::string>& arguments,
                      const CompareCommandContext& context);

} // namespace qb::dircompare
