// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"

#include <ostream>
#include <string>
#include <vector>

// The quillbox-dfm command: converts form files beside themselves, or prints any form file as
// text for version control's diffs.
namespace qb::formconv {

struct DfmCommandContext {
    InputStream& standardInput;   // what --cat reads for "-"
    OutputStream& standardOutput; // the text of --cat, the help and the version
    std::ostream& errors;         // "path: message" for each file that failed; usage errors
};

// The exit codes of the command.
enum DfmCommandResult : int {
    dfmAllDone = 0,
    dfmFileFailed = 1,     // one line on `errors` for each; the other files were done
    dfmBadCommandLine = 2, // nothing was done
};

// `arguments` are the command's words after its name; returns one of the codes above.
int runDfmCommand(const std::vector<std::string>& arguments, const DfmCommandContext& context);

} // namespace qb::formconv
