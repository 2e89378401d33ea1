// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch/grepsettings.h"

#include "platform/core/profile.h"

namespace qb {

namespace {

// Maps the search window's settings to and from one section of an INI-style profile file. Loading
// and saving share the key names below, so renaming one makes values already stored under the old
// name read back as defaults.
constexpr std::string_view section = "Grep";
constexpr std::string_view keyDirectory = "Repertoire";
constexpr std::string_view keyFileMask = "Filtre";
constexpr std::string_view keyExpression = "Expression";
constexpr std::string_view keyViewer = "Programme";
constexpr std::string_view keyCaseSensitive = "maj-min";
constexpr std::string_view keySubDirs = "sous-rep";
constexpr std::string_view keyRegularExpression = "regex";

} // namespace

GrepSettings loadGrepSettings(const SettingsFile& settingsFile) {
    // Reads go through readPath() while saving writes to path, as the two can differ until a first
    // save has taken over an older file.
    const ProfileFile file(settingsFile.readPath());
    // The fallbacks come from the member initialisers of GrepSettings, so a file without Filtre
    // yields "*.*".
    const GrepSettings defaults;
    GrepSettings settings;
    settings.directory = file.readString(section, keyDirectory, defaults.directory);
    settings.fileMask = file.readString(section, keyFileMask, defaults.fileMask);
    settings.expression = file.readString(section, keyExpression, defaults.expression);
    settings.viewer = file.readString(section, keyViewer, defaults.viewer);
    settings.caseSensitive = file.readBool(section, keyCaseSensitive, defaults.caseSensitive);
    settings.subDirs = file.readBool(section, keySubDirs, defaults.subDirs);
    settings.regularExpression =
        file.readBool(section, keyRegularExpression, defaults.regularExpression);
    return settings;
}

void saveGrepSettings(const SettingsFile& settingsFile, const GrepSettings& settings) {
    // Must precede the writes, since this step readies the file at path to receive them.
    settingsFile.prepareWrite();
    ProfileFile file(settingsFile.path);
    // Each key is its own write with no rollback: a failure at Programme leaves the three before
    // it updated.
    file.writeString(section, keyDirectory, settings.directory);
    file.writeString(section, keyFileMask, settings.fileMask);
    file.writeString(section, keyExpression, settings.expression);
    file.writeString(section, keyViewer, settings.viewer);
    file.writeBool(section, keyCaseSensitive, settings.caseSensitive);
    file.writeBool(section, keySubDirs, settings.subDirs);
    file.writeBool(section, keyRegularExpression, settings.regularExpression);
}

} // namespace qb
