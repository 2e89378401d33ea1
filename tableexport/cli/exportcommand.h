// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"
#include "platform/db/aliases.h"

#include <ostream>
#include <string>
#include <vector>

// The quillbox-export command: the table export of the window for scripts, over any number
// of tables named by path or by ALIAS:NAME, with the window's writer and its bytes.
namespace qb::tableexport {

struct ExportCommandContext {
    const Session& session;         // resolves ALIAS:NAME
    const FormatSettings& settings; // the display texts' formats, as in the window
    int standardOutput;             // the exports without -o, the help and the version
    std::ostream& errors;           // "table: message" for each table refused; usage errors
};

// The exit codes of the command.
enum ExportCommandResult : int {
    exportAllDone = 0,
    exportTableRefused = 1,   // one line on `errors` for each; the other tables were exported
    exportBadCommandLine = 2, // nothing was done
};

// `arguments` are the command's words after its name; returns one of the codes above.
int runExportCommand(const std::vector<std::string>& arguments,
                     const ExportCommandContext& context);

} // namespace qb::tableexport
