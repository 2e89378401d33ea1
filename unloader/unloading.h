// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/errors.h"
#include "platform/modules/modules.h"

#include <optional>
#include <string>
#include <vector>

// Forced unloading: a library is released again and again until nobody uses it. The loop
// also ends when the system refuses a release or when a release leaves the count where it
// was, so that a module the system will not let go never holds the window in a loop; such a
// module comes back as a refusal with the system's reason in French.
namespace qb::unloader {

struct Refusal {
    std::string name;
    std::string reason;
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// Releases `name` until its usage count is 0 or it is gone. Returns the refusal when the
// module stays loaded, nullopt when it was unloaded (or was already gone).
std::optional<Refusal> unloadModule(ModuleService& modules, const std::string& name);

// Why the system refused a release, from its error number. `users` are the modules that
// still use the refused one, `usage` its count at the refusal.
std::string refusalReason(int error, const std::vector<std::string>& users, int usage);

// The reason when releases are accepted but the count stays at `usage`.
std::string stuckReason(int usage);

// The text of the one error box that names every module left loaded.
std::string refusalMessage(const std::vector<Refusal>& refusals);

// Raised after an unload run that left modules loaded, with refusalMessage as its text.
class EUnloadRefused : public Error {
public:
    explicit EUnloadRefused(const std::vector<Refusal>& refusals);
};

} // namespace qb::unloader
