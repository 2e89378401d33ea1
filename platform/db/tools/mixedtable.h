// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// A large table of ten fields of mixed types for the benchmarks, written by our writer:
// ID AutoInc, NOM Alpha 20, VILLE Alpha 12, AGE Short, POIDS Number, SOLDE Currency,
// NAISSANCE Date, HEURE Time, ACTIF Logical, SAISIE Timestamp (71-byte records in 32 KB
// blocks, code page 1252, texts with accents, one value in seven NULL). The values follow
// from the record number alone, so two runs write the same bytes.
namespace qb {

void writeMixedTable(const std::string& path, std::uint32_t records);

} // namespace qb
