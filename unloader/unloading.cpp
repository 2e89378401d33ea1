// SPDX-License-Identifier: GPL-3.0-or-later
#include "unloader/unloading.h"

#include <cerrno>

namespace qb::unloader {

namespace {

std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined;
}

std::string usageSuffix(int usage) {
    if (usage <= 0) {
        return {};
    }
    return " (" + std::to_string(usage) + (usage == 1 ? " utilisation)" : " utilisations)");
}

} // namespace

std::optional<Refusal> unloadModule(ModuleService& modules, const std::string& name) {
    std::optional<int> before = modules.usageCount(name);
    for (;;) {
        const ReleaseResult result = modules.release(name);
        if (!result.accepted()) {
            if (result.error == ENOENT) {
                return std::nullopt; // someone else unloaded it meanwhile
            }
            return Refusal{name, refusalReason(result.error, modules.usersOf(name),
                                               modules.usageCount(name).value_or(0))};
        }
        const std::optional<int> after = modules.usageCount(name);
        if (!after || *after == 0) {
            return std::nullopt;
        }
        // Every accepted release must bring the count down; one that does not would repeat
        // forever.
        if (before && *after >= *before) {
            return Refusal{name, stuckReason(*after)};
        }
        before = after;
    }
}

std::string refusalReason(int error, const std::vector<std::string>& users, int usage) {
    switch (error) {
    case EPERM:
    case EACCES:
        return "opération non permise (réservée à l'administrateur)";
    case EWOULDBLOCK:
        if (users.size() == 1) {
            return "encore utilisé par le module " + users.front();
        }
        if (!users.empty()) {
            return "encore utilisé par les modules " + joinNames(users);
        }
        return "encore utilisé" + usageSuffix(usage);
    case EBUSY:
        return "module occupé (en cours de chargement ou de déchargement, ou permanent)";
    case ENOSYS:
        return "ce système ne permet pas de décharger les modules";
    default:
        return "erreur système " + std::to_string(error);
    }
}

std::string stuckReason(int usage) {
    return "le nombre d'utilisations ne diminue pas" + usageSuffix(usage);
}

std::string refusalMessage(const std::vector<Refusal>& refusals) {
    if (refusals.size() == 1) {
        return "Impossible de décharger " + refusals.front().name + " : " + refusals.front().reason;
    }
    std::string text = "Impossible de décharger ces modules :";
    for (const Refusal& refusal : refusals) {
        text += "\n" + refusal.name + " : " + refusal.reason;
    }
    return text;
}

EUnloadRefused::EUnloadRefused(const std::vector<Refusal>& refusals)
    : Error(refusalMessage(refusals)) {
}

} // namespace qb::unloader
