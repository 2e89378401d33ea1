// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The search window's settings, kept in section [Grep] of the toolbox's settings file from
// one opening to the next: the directory, the mask, the expression, the viewer program and
// the two check boxes.
namespace qb {

struct GrepSettings {
    std::string directory = ".";
    std::string fileMask = "*.*";
    std::string expression = "*.*";
    std::string viewer = "xdg-open";
    bool caseSensitive = false;
    bool subDirs = false;
};

// Reads the six keys; each missing or unreadable one gives its default, and so does a
// missing or unreadable file.
GrepSettings loadGrepSettings(const std::string& settingsPath);

// Writes the six keys in the order Repertoire, Filtre, Expression, Programme, maj-min,
// sous-rep, flags as "1" or "0", keeping every other line of the file in place. A missing
// folder of the file is made first. A failure raises EIniFileError ("Ne peut écrire dans
// %s"); the keys after the failing one are not written.
void saveGrepSettings(const std::string& settingsPath, const GrepSettings& settings);

// Looks a variable up in the environment; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Where the settings file lives: the path in QUILLBOX_INI when it is set and not empty;
// else beside the executable, named after it with ".Ini" (/opt/quillbox/bin/quillbox gives
// /opt/quillbox/bin/quillbox.Ini) when that folder can be written; else in the user's
// configuration folder, $XDG_CONFIG_HOME/quillbox/ (or ~/.config/quillbox/), under the same
// name.
std::string grepSettingsPath(std::string_view executablePath, const EnvironmentLookup& environment);

// The same, from the process's own environment.
std::string grepSettingsPath(std::string_view executablePath);

} // namespace qb
