// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The character-set conversion of an export's items and labels. The toolbox's texts are
// UTF-8, every character of the table kept; the conversions are the Windows operations:
//   - Ansi2Oem writes each character as its byte in the OEM page (850 unless the platform
//     chose another): the file is then a DOS text, for the DOS programs the user feeds; a
//     character the OEM page lacks becomes "?";
//   - Oem2Ansi takes each character's ANSI (1252) byte as an OEM byte, as for a table whose
//     texts were typed under DOS but recorded as ANSI, and writes the repaired character as
//     UTF-8; a character outside 1252, or one the ANSI page lacks, becomes "?".
// Codes 0 to 127 are the same in every page.
namespace qb::tableexport {

enum class TConversion {
    None,
    Oem2Ansi,
    Ansi2Oem,
};

void appendConverted(std::string& out, std::string_view item, TConversion conversion);

// The bytes a whole line is written in: the toolbox's UTF-8, or Windows-1252 for the
// programs that read nothing else, a character 1252 cannot hold written "?".
enum class TEncoding {
    Utf8,
    Windows1252,
};

// Appends the UTF-8 `text` in `encoding`.
void appendEncoded(std::string& out, std::string_view text, TEncoding encoding);

} // namespace qb::tableexport
