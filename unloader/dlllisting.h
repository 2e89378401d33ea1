// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/modules/modules.h"

#include <cstddef>
#include <string>
#include <vector>

// What the unloader lists: the libraries among the loaded modules, each with the item text
// that shows it. Position k of the listing is item k of the window's list, so the window
// finds the module behind a selected item by its position.
namespace qb::unloader {

// The listing keeps at most this many modules; later ones are left out without a word.
inline constexpr std::size_t maxListedDlls = 300;

struct ListedDll {
    ModuleEntry entry;
    std::string itemText; // "name (count)"
};

// Whether the module is a library, the only kind the unloader lists.
bool isDll(ModuleService& modules, const ModuleEntry& module);

// The libraries in the system's order, each shown with its usage count queried anew (the
// count of the enumeration may be stale by then). A module that is gone between the
// enumeration and the query shows 0.
std::vector<ListedDll> listLoadedDlls(ModuleService& modules);

// What the window's list shows: the libraries, or in their place one line that says why
// there is nothing to list.
struct DllListing {
    enum class State {
        Listed,     // the libraries, none at all included
        NoModules,  // the system loads no modules: "Aucun module chargeable sur ce système"
        Unreadable, // the system's list could not be read: "Liste des modules illisible : why"
    };
    State state = State::Listed;
    std::vector<ListedDll> dlls; // empty unless Listed
    std::string note;            // the line shown in the list's place, unless Listed
};

// Lists the libraries as listLoadedDlls does, telling a system without loadable modules and
// a list that cannot be read from a list that holds none.
DllListing readDllListing(ModuleService& modules);

// "name (count)"
std::string dllItemText(const std::string& name, int usageCount);

// "N DLL Chargées"
std::string dllHeaderCaption(std::size_t count);

// "Etes-vous vraiment sûr de vouloir décharger name?"
std::string unloadQuestion(const std::string& name);

} // namespace qb::unloader
