// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where the toolbox keeps its settings: in the user's configuration folder,
// $XDG_CONFIG_HOME/quillbox/ (else ~/.config/quillbox/), one file named after the program with
// ".Ini" (quillbox.Ini); QUILLBOX_INI names another file. Nothing is ever written beside the
// executable (as root that would be /usr/bin). A file found there, from a portable install
// or an older build, is still read while the configuration folder holds none, and its
// content is carried over by the first write, so no setting is lost on the way.
namespace qb {

// Looks a variable up in the environment; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

struct SettingsFile {
    SettingsFile() = default;
    // A settings file of its own, with nothing beside an executable to fall back on.
    SettingsFile(std::string file) : path(std::move(file)) {} // NOLINT: a path is a file
    SettingsFile(std::string file, std::string besideExecutable)
        : path(std::move(file)), portable(std::move(besideExecutable)) {}

    std::string path;     // where the settings are written, and read once the file exists
    std::string portable; // the file beside the executable; empty when there is none to read

    // The file the settings are read from now.
    std::string readPath() const;
    // Readies `path` for a write: its folder made (0700, the user's alone), and the first
    // time, the portable file's content copied in. Failures show as the write failing.
    void prepareWrite() const;
};

SettingsFile settingsFileFor(std::string_view executablePath, const EnvironmentLookup& environment);
// The same, from the process's own environment.
SettingsFile settingsFileFor(std::string_view executablePath);

} // namespace qb
