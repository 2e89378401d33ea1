// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The sample tables of the built-in alias QUILLDEMO, written by our own writer so that they
// can be made again byte for byte:
//   CLIENTS.DB   7.x, code page 1252, keyed: AutoInc, texts with accents, Date, Currency,
//                Logical, a Memo (with CLIENTS.MB), NOM required (CLIENTS.VAL), NULLs
//   COMMANDES.DB 7.x, code page 1252: Long, Date, Time, Timestamp, Number, BCD, Short
//   ARTICLES.DB  3.5, no code page (its texts in the OEM page 850): Alpha, Currency, Short
namespace qb {

void writeSampleTables(const std::string& directory);

} // namespace qb
