// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Form files for the wizard's tests, written byte by byte from the form file layout, and a
// directory of the test's own.
namespace qb::formconv::wizard::testing {

// A small form: "object Form1: TForm1" with a caption, a number and an owned button.
std::string sampleForm();
// What the conversion to text writes for sampleForm(), CR LF line ends.
std::string sampleText();
// A form of a later form designer: an inherited root holding a wide string, a collection
// item with its order and a component of another module, and an inline frame.
std::string laterForm();
// What the conversion to text writes for laterForm(); it converts back to laterForm().
std::string laterText();
// A form file cut short inside its object stream: the conversion rejects it.
std::string damagedForm();

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// Made empty under the system's temporary folder, removed with its content at the end.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace qb::formconv::wizard::testing
