// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/settingsfile.h"

#include "platform/core/filebytes.h"
#include "platform/core/pathstatus.h"
#include "platform/core/readablefile.h"
#include "platform/core/replacingfile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace qb {

namespace {

// Chooses the settings file and readies it for writing. settingsFileFor builds the pair of paths
// from the environment and the executable's path, readPath picks the one to read now, and
// prepareWrite, called before a write, makes the folder and copies the portable file into place
// while the main one is missing. No choice is cached: the disk is asked at each call.
constexpr std::size_t maxSettingsBytes = 16 * 1024 * 1024;

// Makes each missing folder of `folder`, the user's alone.
void makeFolders(const std::filesystem::path& folder) {
    // An existing folder or the empty parent of a relative path ends the climb; for a missing
    // "a/b", "a" is made first.
    if (folder.empty() || pathExists(folder.string())) {
        return;
    }
    makeFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

} // namespace

std::string SettingsFile::readPath() const {
    // With neither file on disk the answer is `path`, not an empty name.
    return pathExists(path) || !pathExists(portable) ? path : portable;
}

void SettingsFile::prepareWrite() const {
    makeFolders(std::filesystem::path(path).parent_path());
    if (pathExists(path) || !pathExists(portable)) {
        return;
    }
    const ReadableFile old = openForReading(portable);
    if (!old.isFile()) {
        return;
    }
    std::optional<std::string> content;
    try {
        content = readAllBytes(old.fd.get(), maxSettingsBytes);
    } catch (const Error&) {
        return;
    }
    if (!content) {
        return;
    }
    try {
        ReplacingFile copy(path, ReplacingFile::Options{.newFileMode = 0600});
        // A copy cut short is not committed, since a partial file at `path` would from then on
        // hide the portable one.
        if (writeAll(copy.fd(), content->data(), content->size())) {
            copy.commit();
        }
    } catch (const ReplacingFile::Failure&) {
        // The write that follows reports it.
    }
}

SettingsFile settingsFileFor(std::string_view executablePath,
                             const EnvironmentLookup& environment) {
    if (const char* named = environment("QUILLBOX_INI"); named != nullptr && *named != '\0') {
        return SettingsFile(named);
    }
    const std::filesystem::path executable(executablePath);
    const std::string fileName = executable.filename().string() + ".Ini";
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME.
    if (const char* xdg = environment("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        config = xdg;
    } else if (const char* home = environment("HOME"); home != nullptr && *home != '\0') {
        config = std::filesystem::path(home) / ".config";
    } else {
        config = ".config";
    }
    return SettingsFile((config / "quillbox" / fileName).string(),
                        (executable.parent_path() / fileName).string());
}

SettingsFile settingsFileFor(std::string_view executablePath) {
    return settingsFileFor(executablePath, [](const char* name) { return std::getenv(name); });
}

} // namespace qb
