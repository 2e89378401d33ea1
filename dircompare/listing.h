// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dircompare/comparisongrid.h"
#include "platform/core/textdevice.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The listing of the comparison as the grid shows it, marks left out: a header with the two
// side captions, an empty line, then one line per grid row with the source and the target
// entry line, a blank column of 44 spaces standing for a side without a file. It goes to a
// text file or to the printer; on paper the older file of a pair is printed in bold italic.
namespace qb::dircompare {

inline constexpr std::size_t blankColumnWidth = 44;

// How the lines write the files' names and the side captions.
enum class ListingNames {
    AsShown, // as the grid shows them: a byte that is no UTF-8 or a control character as "?"
    Escaped, // such bytes as "\ooo" and "\" as "\\" (escapeName), so that a reader of the
             // text can tell every name back
};

// Hands the lines of the text file, without their ends, one after another to `line`.
void forEachListingLine(const Comparison& grid, std::string_view sourceCaption,
                        std::string_view targetCaption,
                        const std::function<void(const std::string&)>& line,
                        ListingNames names = ListingNames::AsShown);

// The lines of the text file, without their ends.
std::vector<std::string> listingLines(const Comparison& grid, std::string_view sourceCaption,
                                      std::string_view targetCaption);

// Creates (or replaces) the file with the lines, each ended by CR LF. Raises EInOutError
// when the file cannot be created or written ("Disque plein" ...).
void writeListingFile(const std::string& path, const std::vector<std::string>& lines);

// The point size the printer listing is set in.
inline constexpr double printerPointSize = 9;

// Prints the listing onto the device in `gridFont` (the grid's font: its family, bold)
// set to 9 points.
void printListing(TextDevice& device, const Comparison& grid, std::string_view sourceCaption,
                  std::string_view targetCaption, const TextFont& gridFont);

} // namespace qb::dircompare
