#pragma once

#include <string>
#include <string_view>

// A profile (INI) file with the Windows profile semantics: sections and keys are found
// regardless of the case of ASCII letters; a read returns the default when the file, the
// section or the key is missing; a write rewrites the file at once, keeping every other line,
// section, key and comment in place, changing a key's value where it stands, appending a new
// key at the end of its section and a new section at the end of the file. Lines are written
// with CR LF; LF-only and CR LF files are both read.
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
    // "0x"/"0X"; a missing value or one that is not a number gives the default.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;

    // A flag: readInteger(...) != 0.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Writes one key. A failure to write the file raises EIniFileError
    // ("Ne peut écrire dans %s") and leaves the file as it was.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value); // "1" / "0"

private:
    std::string path_;
};

} // namespace qb
