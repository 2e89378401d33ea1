// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/modules/modules.h"

#include <string_view>
#include <vector>

// The kernel's list of loaded modules, one line per module:
//   name size usage users state address [taint]
// where users is "-" or a list of module names each followed by ",", and may hold the
// marker "[permanent]," for a module that has no unload routine. A kernel built without
// module unloading shows "-" for the usage. Lines that do not read so are skipped: the list
// belongs to the kernel, and an unknown line must not hide the others.
namespace qb {

std::vector<ModuleEntry> parseProcModules(std::string_view text);

} // namespace qb
