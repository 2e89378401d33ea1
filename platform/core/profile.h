// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// A profile (INI) file with the Windows profile semantics: sections and keys are found
// regardless of the case of ASCII letters; a read returns the default when the file, the
// section or the key is missing; a write rewrites the file at once, keeping every other line,
// section, key and comment in place, changing a key's value where it stands, appending a new
// key at the end of its section and a new section at the end of the file. Lines are written
// with CR LF; LF-only and CR LF files are both read.
//
// In detail: blanks (space, tab) around section names, keys and values do not count; a line
// whose first non-blank is ";" is a comment; "[name]" opens a section; "key=value" is a key.
// Only the first section of a name and the first key of a name in it count, for reads and
// writes alike. A new key goes just after the last key line of its section (before the
// comments and blank lines that close it); a new section is preceded by a blank line unless
// the file is empty or already ends with one. A write replaces the file as every replaced
// file is (ReplacingFile: a link stays a link, the file keeps its mode and owner, a crash
// leaves the old or the new file). A path that names no regular file (a FIFO, a folder)
// reads as a missing file and refuses writes.
namespace qb {

class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // The value, blanks around it removed, one pair of surrounding double quotes removed,
    // cut to 255 bytes.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // The value as a whole number: decimal with an optional sign, or hexadecimal after
    // "0x"/"0X". The digits are read as far as they go ("12abc" gives 12, "0x1G" gives 1);
    // a missing value, one that starts with no digit ("yes") or one beyond an int gives
    // the default.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;

    // A flag: readInteger(...) != 0.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Writes one key; a missing file is created. A failure to write the file raises
    // EIniFileError ("Ne peut écrire dans %s") and leaves the file as it was. So does a
    // section, key or value that the file could not give back as written: one holding a
    // line break, a section holding "]", a key holding "=" or starting with ";" or "[",
    // an empty section or key.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value); // "1" / "0"

private:
    std::string path_;
};

} // namespace qb
