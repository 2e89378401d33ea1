// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/dialogfilter.h"

namespace qb {

// Translates a filter text with DOS masks into the name filters of a Qt file dialog. qtNameFilters
// splits the text into entries with parseFilter, and qtNameFilter turns each entry's mask list
// into globs through dosMaskToGlobs. The mask held here stands in wherever none is given, and it
// ends up as the glob "*".
static const QString everyFile = QStringLiteral("*.*");

std::vector<FilterEntry> parseFilter(const QString& filter) {
    std::vector<FilterEntry> entries;
    if (filter.isEmpty()) {
        return entries;
    }
    const QStringList fields = filter.split(QLatin1Char('|'));
    // Steps by pairs. "A|*.a|B" has three fields, so the round at 2 finds no field 3 and B gets
    // the mask for every file.
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        FilterEntry entry;
        entry.description = fields.at(i);
        entry.mask = i + 1 < fields.size() ? fields.at(i + 1) : QString();
        // Blanks are trimmed for this test only; the stored mask keeps them, and dosMaskToGlobs
        // trims each part later.
        if (entry.mask.trimmed().isEmpty()) {
            entry.mask = everyFile;
        }
        entries.push_back(entry);
    }
    return entries;
}

// "*.PAS" gives "*.[Pp][Aa][Ss]". DOS masks hold no brackets, so no other character needs
// escaping.
static QString caseFreeGlob(const QString& mask) {
    QString glob;
    for (const QChar c : mask) {
        // Only a character with two cases becomes a pair; digits, dots, "*" and "?" pass through
        // unchanged.
        if (c.toLower() != c.toUpper()) {
            glob += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        } else {
            glob += c;
        }
    }
    return glob;
}

QStringList dosMaskToGlobs(const QString& maskList) {
    QStringList globs;
    auto add = [&globs](const QString& glob) {
        // Masks that differ only in case give the same glob: "*.pas;*.PAS" adds "*.[Pp][Aa][Ss]"
        // once.
        if (!globs.contains(glob)) {
            globs.append(glob);
        }
    };
    for (const QString& part : maskList.split(QLatin1Char(';'))) {
        const QString mask = part.trimmed();
        if (mask.isEmpty()) {
            continue;
        }
        if (mask.endsWith(QLatin1Char('.'))) {
            // No glob says "without an extension": show every file rather than hide some.
            add(QStringLiteral("*"));
        } else if (mask.endsWith(QLatin1String(".*"))) {
            // DOS lets "NAME.*" match "NAME" as well as "NAME.ext".
            const QString stem = mask.left(mask.size() - 2);
            if (stem == QLatin1String("*")) {
                add(QStringLiteral("*"));
            } else {
                // "READ.*" needs two globs, "[Rr][Ee][Aa][Dd]" for the bare name and the same
                // followed by ".*" for names with an extension.
                add(caseFreeGlob(stem));
                add(caseFreeGlob(mask));
            }
        } else {
            add(caseFreeGlob(mask));
        }
    }
    // A list such as ";" or blanks yields no part at all; "*" keeps the dialog from having an
    // empty pattern.
    if (globs.isEmpty()) {
        globs.append(QStringLiteral("*"));
    }
    return globs;
}

QString qtNameFilter(const FilterEntry& entry) {
    const QString globs =
        QLatin1Char('(') + dosMaskToGlobs(entry.mask).join(QLatin1Char(' ')) + QLatin1Char(')');
    return entry.description.isEmpty() ? globs : entry.description + QLatin1Char(' ') + globs;
}

QStringList qtNameFilters(const QString& filter) {
    QStringList filters;
    for (const FilterEntry& entry : parseFilter(filter)) {
        filters.append(qtNameFilter(entry));
    }
    if (filters.isEmpty()) {
        // With no description the filter text is just "(*)".
        filters.append(qtNameFilter({QString(), everyFile}));
    }
    return filters;
}

} // namespace qb
