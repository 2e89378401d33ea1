// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The upper halves of the code page tables; the lower half of every page is ASCII.
namespace qb::codepages {

extern const char16_t cp437[128];
extern const char16_t cp850[128];
extern const char16_t cp852[128];
extern const char16_t cp860[128];
extern const char16_t cp863[128];
extern const char16_t cp865[128];
extern const char16_t cp866[128];
extern const char16_t cp1250[128];
extern const char16_t cp1251[128];
extern const char16_t cp1252[128];

} // namespace qb::codepages
