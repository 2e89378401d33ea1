// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The class library's file filter text, "Description|mask;mask|Description|mask": pairs of a
// shown description and a ";" list of DOS masks. The filter box and the file dialogs read it.
namespace qb {

struct FilterEntry {
    QString description;
    QString mask;
    friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// The entries of a filter, in order. A malformed filter never fails: a trailing description
// without a mask, or an empty mask, gets "*.*" (every file), and an empty filter gives no
// entry. Texts are kept as they stand, blanks included.
std::vector<FilterEntry> parseFilter(const QString& filter);

// The globs a Qt file dialog needs to show what one DOS mask matches: letters become
// "[Xx]" pairs because DOS masks ignore case, "*.*" becomes "*" because DOS lets it match
// names without an extension. A mask ending in "." (no extension) has no glob of its own and
// shows every file, so the dialog may show more than the mask would list, never less.
QStringList dosMaskToGlobs(const QString& mask);

// One entry as a Qt name filter: the description followed by its globs in parentheses.
QString qtNameFilter(const FilterEntry& entry);

// Every entry of a filter as Qt name filters; an empty filter gives one "every file" filter.
QStringList qtNameFilters(const QString& filter);

} // namespace qb
