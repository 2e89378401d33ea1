// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/db/tools/mixedtable.h"

#include "platform/db/writer/paradoxwriter.h"

#include <array>
#include <string_view>

namespace qb {

// Writes a table of any length by deriving each column from the record number with remainders of
// different periods, so that neighbouring records differ and the columns don't repeat in step.
void writeMixedTable(const std::string& path, std::uint32_t records) {
    using V = ParadoxValue;
    using T = ParadoxType;
    ParadoxWriter writer(path,
                         {
                             {"ID", T::AutoInc},
                             {"NOM", T::Alpha, 20},
                             {"VILLE", T::Alpha, 12},
                             {"AGE", T::Short},
                             {"POIDS", T::Number},
                             {"SOLDE", T::Currency},
                             {"NAISSANCE", T::Date},
                             {"HEURE", T::Time},
                             {"ACTIF", T::Logical},
                             {"SAISIE", T::Timestamp},
                         },
                         {0x0C, 32, 1252, 1});
    // Names and towns in code page 1252.
    static constexpr std::array<std::string_view, 5> names = {
        "Dupont", "Lef\xE8vre", "M\xFCller-Rossi", "Garcia", "Nguy\xEAn Van Thanh"};
    // A hex escape takes in every hex digit after it, so an accent followed by a letter from a to
    // f would need the literal split there.
    static constexpr std::array<std::string_view, 4> towns = {"Paris", "Besan\xE7on", "N\xEEmes",
                                                              "Saint-Malo"};
    // One row is reused for all records; each pass sets all ten cells, so nothing carries over.
    std::vector<V> row(10);
    for (std::uint32_t i = 1; i <= records; ++i) {
        const int k = static_cast<int>(i);
        row[0] = V::integer(k);
        row[1] = V::text(std::string(names[i % names.size()]));
        // Record 3 has no town and record 5 no balance: the two NULLs never meet in one record.
        row[2] = i % 7 == 3 ? V::null() : V::text(std::string(towns[i % towns.size()]));
        row[3] = V::integer(k % 97);
        row[4] = V::number(k * 0.37);
        // Runs from -9000 to 15998.75 in steps of 1.25.
        row[5] = i % 7 == 5 ? V::null() : V::number((k % 20000) * 1.25 - 9000);
        row[6] = V::date(1930 + k % 80, 1 + k % 12, 1 + k % 28);
        row[7] = V::time(k % 24, k % 60, k % 59);
        row[8] = V::logical(i % 2 == 0);
        row[9] = V::timestamp(1990 + k % 30, 1 + k % 12, 1 + k % 28, k % 24, k % 60, 0);
        writer.append(row);
    }
    writer.finish();
}

} // namespace qb
