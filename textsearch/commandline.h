// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The viewer text ("gedit --new-window", "'/opt/My Viewer/view'") read as a program and its
// arguments, the way a POSIX shell splits words but without a shell: blanks (space, tab,
// line end) separate words; inside '...' every byte stands for itself; inside "..." a
// backslash keeps the next ", \, $ or ` (and drops a line end), any other backslash stays;
// outside quotes a backslash keeps the next byte. Nothing is expanded or run: $, ~, *, ;, |
// and & are ordinary bytes. A quote left open runs to the end of the text.
namespace qb {

std::vector<std::string> splitCommandLine(std::string_view text);

// The word written so that splitCommandLine gives it back whole: as it is when it holds
// nothing special, else in single quotes.
std::string quoteCommandWord(std::string_view word);

// What the search window says when a hit cannot be shown: an empty viewer text, and a
// viewer program that could not be started (its name between guillemets, with the
// non-breaking spaces French puts inside them).
inline constexpr std::string_view noViewerMessage = "Aucun programme de visualisation";
std::string viewerNotStartedMessage(std::string_view program);

} // namespace qb
