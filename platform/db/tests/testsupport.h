// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"
#include "platform/db/writer/paradoxwriter.h"
#include "testsupport/tempdir.h"

#include <string>
#include <string_view>
#include <vector>

// Shared pieces of the database layer's tests: a temporary directory per test, whole-file
// reads and writes, the real tables' folder, SHA-256 and a fixed set of display settings.
namespace qb::testing {

// $QUILLBOX_TESTDATA/paradox/<folder>/<file>
std::string realTable(std::string_view folder, std::string_view file);

std::string sha256(std::string_view bytes);

// Writes a table with our writer.
void writeTable(const std::string& path, const std::vector<ParadoxColumn>& columns,
                const std::vector<std::vector<ParadoxValue>>& rows,
                ParadoxWriterOptions options = {});

// Text in code page 1252 for the writer, from UTF-8.
ParadoxValue ansiText(std::string_view utf8);

// French settings with ISO dates and times, so that values read as the fixtures list them.
FormatSettings isoSettings();

} // namespace qb::testing
