// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The character-set conversion of an export's items and labels. The toolbox's texts are
// UTF-8 standing for characters of the Windows ANSI page (1252), as the database layer shows
// them; the conversions are the Windows operations on those characters:
//   - Ansi2Oem writes each character as its byte in the OEM page (850 unless the platform
//     chose another): the file is then a DOS text, for the DOS programs the user feeds;
//   - Oem2Ansi takes each character's ANSI byte as an OEM byte, as for a table whose texts
//     were typed under DOS but recorded as ANSI, and writes the repaired character as UTF-8.
// A character the other page lacks becomes "?". Codes 0 to 127 are the same in every page.
namespace qb::tableexport {

enum class TConversion {
    None,
    Oem2Ansi,
    Ansi2Oem,
};

void appendConverted(std::string& out, std::string_view item, TConversion conversion);

} // namespace qb::tableexport
