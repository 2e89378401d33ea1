// SPDX-License-Identifier: GPL-3.0-or-later
#include "unloader/dlllisting.h"

#include "platform/core/errors.h"

namespace qb::unloader {

bool isDll(ModuleService& modules, const ModuleEntry& module) {
    return modules.isLibrary(module);
}

std::vector<ListedDll> listLoadedDlls(ModuleService& modules) {
    std::vector<ListedDll> listed;
    for (ModuleEntry& module : modules.enumerate()) {
        // The size is tested first, so once 300 libraries are kept the remaining modules are
        // walked through without being asked for their kind.
        if (listed.size() >= maxListedDlls || !isDll(modules, module)) {
            continue;
        }
        const int usage = modules.usageCount(module.name).value_or(0);
        // The text is built before the entry is moved into the list, while module.name still holds
        // the name.
        std::string text = dllItemText(module.name, usage);
        listed.push_back({std::move(module), std::move(text)});
    }
    return listed;
}

DllListing readDllListing(ModuleService& modules) {
    DllListing listing;
    if (!modules.supported()) {
        listing.state = DllListing::State::NoModules;
        listing.note = "Aucun module chargeable sur ce système";
        return listing;
    }
    try {
        // An EInOutError leaves listing.dlls empty, since the assignment is not reached. Other
        // exceptions, std::bad_alloc among them, pass through to the caller, and LoadListBox in
        // fKill.cpp handles that one itself.
        listing.dlls = listLoadedDlls(modules);
    } catch (const EInOutError& error) {
        listing.state = DllListing::State::Unreadable;
        listing.note = std::string("Liste des modules illisible : ") + error.what();
    }
    return listing;
}

std::string dllItemText(const std::string& name, int usageCount) {
    return name + " (" + std::to_string(usageCount) + ")";
}

std::string dllHeaderCaption(std::size_t count) {
    return std::to_string(count) + " DLL Chargées";
}

std::string unloadQuestion(const std::string& name) {
    return "Etes-vous vraiment sûr de vouloir décharger " + name + "?";
}

} // namespace qb::unloader
