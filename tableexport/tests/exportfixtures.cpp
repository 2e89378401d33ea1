// SPDX-License-Identifier: GPL-3.0-or-later
#include "exportfixtures.h"

#include "platform/db/codepage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qb::tableexport::test {

// Supplies the export tests with temporary folders, whole-file reads and writes, small Paradox
// tables and expected texts. A TempDir creates its folder when constructed and removes it with its
// contents when destroyed, so it has to outlive whatever uses the files. Failures to prepare or
// read a file throw, which stops the test at once.
TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillbox-export-XXXXXX").string();
    // mkdtemp needs the six X at the end and writes the final name over them, hence the modifiable
    // string.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all does not throw for a file it cannot delete, which a destructor
    // must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool fileExists(const std::string& path) {
    std::error_code error;
    // A path that cannot be examined counts as missing.
    return std::filesystem::exists(path, error);
}

void writeTable(const std::string& path, const std::vector<ParadoxColumn>& columns,
                const std::vector<std::vector<ParadoxValue>>& rows, ParadoxWriterOptions options) {
    ParadoxWriter writer(path, columns, options);
    for (const auto& row : rows) {
        writer.append(row);
    }
    writer.finish();
}

ParadoxValue ansiText(std::string_view utf8) {
    // The literals in the tests are UTF-8, while the table stores bytes of the ANSI page.
    return ParadoxValue::text(fromUtf8(utf8, CodePage::ansi()));
}

std::string realTable(std::string_view folder, std::string_view file) {
    const char* root = std::getenv("QUILLBOX_TESTDATA");
    if (!root) {
        throw std::runtime_error("QUILLBOX_TESTDATA is not set");
    }
    return std::string(root) + "/paradox/" + std::string(folder) + "/" + std::string(file);
}

std::string crlfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        // The last line gets its line end too, as in the exported files.
        out += "\r\n";
    }
    return out;
}

} // namespace qb::tableexport::test
