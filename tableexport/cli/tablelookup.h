// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The table ALIAS:NAME names in the alias's folder. Paradox tables carry DOS names, which
// know no case: CLIENTS, Clients.db and clients.DB all name the file CLIENTS.DB.
namespace qb::tableexport {

// The path of the table `name` in `folder`: the one file of that folder whose name is `name`
// (with ".DB" when it has no extension) but for the case of ASCII letters. A name with
// folders of its own is looked up in its folder below `folder`, the folders taken as they
// are written. When no file fits, the path as `name` writes it, for the table to tell what is
// missing. Several files that fit raise EDatabaseError "Le nom %s désigne plusieurs tables :
// %s", naming each.
std::string tableInFolder(const std::string& folder, const std::string& name);

} // namespace qb::tableexport
