// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/writer/paradoxwriter.h"

#include <string>
#include <string_view>
#include <vector>

// Shared pieces of the table export's tests: a temporary directory per test, whole-file
// reads, and tables written by our Paradox writer.
namespace qb::tableexport::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);
bool fileExists(const std::string& path);

// Writes a table (code page 1252 unless the options name another) with our writer.
void writeTable(const std::string& path, const std::vector<ParadoxColumn>& columns,
                const std::vector<std::vector<ParadoxValue>>& rows,
                ParadoxWriterOptions options = {});

// A text value in code page 1252, from UTF-8.
ParadoxValue ansiText(std::string_view utf8);

// $QUILLBOX_TESTDATA/paradox/<folder>/<file>
std::string realTable(std::string_view folder, std::string_view file);

// The lines joined with CR LF after each one, as every file of the export ends its lines.
std::string crlfLines(const std::vector<std::string>& lines);

} // namespace qb::tableexport::test
