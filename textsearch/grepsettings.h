// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/settingsfile.h"

#include <string>

// The search window's settings, kept in section [Grep] of the toolbox's settings file from
// one opening to the next: the directory, the mask, the expression, the viewer program and
// the three check boxes.
namespace qb {

struct GrepSettings {
    std::string directory = ".";
    std::string fileMask = "*.*";
    std::string expression = "*.*";
    std::string viewer = "xdg-open";
    bool caseSensitive = false;
    bool subDirs = false;
    bool regularExpression = false;
};

// Reads the seven keys; each missing or unreadable one gives its default, and so does a
// missing or unreadable file.
GrepSettings loadGrepSettings(const SettingsFile& settingsFile);

// Writes the seven keys in the order Repertoire, Filtre, Expression, Programme, maj-min,
// sous-rep, regex, flags as "1" or "0", keeping every other line of the file in place (the first
// write takes over a file found beside the executable). A failure raises EIniFileError ("Ne peut
// écrire dans %s"); the keys after the failing one are not written.
void saveGrepSettings(const SettingsFile& settingsFile, const GrepSettings& settings);

} // namespace qb
