// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/grepsettings.h"

#include "platform/core/profile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace qb {

namespace {

// Keeps the search window's settings in one section of an ini file and works out which file that
// is. Loading and saving share the key names below, so a value is read back under the key it was
// written with. The path functions look at the environment and at one folder's permissions and
// create nothing; the path they give is what loading and saving take as their first argument.
constexpr std::string_view section = "Grep";
constexpr std::string_view keyDirectory = "Repertoire";
constexpr std::string_view keyFileMask = "Filtre";
constexpr std::string_view keyExpression = "Expression";
constexpr std::string_view keyViewer = "Programme";
constexpr std::string_view keyCaseSensitive = "maj-min";
constexpr std::string_view keySubDirs = "sous-rep";

// A bare program name has an empty parent path, which stands for the working directory; access
// would fail on an empty string, so "." replaces it.
bool folderIsWritable(const std::filesystem::path& folder) {
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

} // namespace

GrepSettings loadGrepSettings(const std::string& settingsPath) {
    const ProfileFile file(settingsPath);
    // The fallbacks come from the struct's own initialisers, so a default changed there holds here
    // too.
    const GrepSettings defaults;
    GrepSettings settings;
    settings.directory = file.readString(section, keyDirectory, defaults.directory);
    settings.fileMask = file.readString(section, keyFileMask, defaults.fileMask);
    settings.expression = file.readString(section, keyExpression, defaults.expression);
    settings.viewer = file.readString(section, keyViewer, defaults.viewer);
    settings.caseSensitive = file.readBool(section, keyCaseSensitive, defaults.caseSensitive);
    settings.subDirs = file.readBool(section, keySubDirs, defaults.subDirs);
    return settings;
}

void saveGrepSettings(const std::string& settingsPath, const GrepSettings& settings) {
    const std::filesystem::path folder = std::filesystem::path(settingsPath).parent_path();
    // A bare file name has no parent folder, so there is nothing to make.
    if (!folder.empty()) {
        std::error_code ignored; // a folder that cannot be made shows as the write failing
        std::filesystem::create_directories(folder, ignored);
    }
    ProfileFile file(settingsPath);
    file.writeString(section, keyDirectory, settings.directory);
    file.writeString(section, keyFileMask, settings.fileMask);
    file.writeString(section, keyExpression, settings.expression);
    file.writeString(section, keyViewer, settings.viewer);
    file.writeBool(section, keyCaseSensitive, settings.caseSensitive);
    file.writeBool(section, keySubDirs, settings.subDirs);
}

std::string grepSettingsPath(std::string_view executablePath,
                             const EnvironmentLookup& environment) {
    // The named path is returned as it stands, without a test that it can be written.
    if (const char* named = environment("QUILLBOX_INI"); named != nullptr && *named != '\0') {
        return named;
    }
    const std::filesystem::path executable(executablePath);
    // The ending is added to the name, not put in place of one: "tool.bin" gives "tool.bin.Ini".
    const std::string fileName = executable.filename().string() + ".Ini";
    if (folderIsWritable(executable.parent_path())) {
        return (executable.parent_path() / fileName).string();
    }
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME such as "conf" is passed over and HOME is tried next.
    if (const char* xdg = environment("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        config = xdg;
    } else if (const char* home = environment("HOME"); home != nullptr && *home != '\0') {
        config = std::filesystem::path(home) / ".config";
    } else {
        // With neither variable usable the path is relative to the working directory:
        // ".config/quillbox/quillbox.Ini" for an executable named quillbox.
        config = ".config";
    }
    return (config / "quillbox" / fileName).string();
}

std::string grepSettingsPath(std::string_view executablePath) {
    return grepSettingsPath(executablePath, [](const char* name) { return std::getenv(name); });
}

} // namespace qb
