// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formconv/streams.h"

#include <ostream>
#include <string>
#include <vector>

// The quillbox-dfm command: converts form files beside themselves, or prints any form file as
// text for version control's diffs.
namespace qb::formconv {

// `arguments` are the command's words after its name. Text for --cat goes to `out`; every
// failure goes to `errors` as "path: message". Returns the exit code: 0 when every file was
// converted, 1 otherwise (a wrong command line included).
int runDfmCommand(const std::vector<std::string>& arguments, OutputStream& out,
                  std::ostream& errors);

} // namespace qb::formconv
