// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/resourcefile.h"

#include <string>
#include <vector>

namespace qb::resources {

// The icon groups (type 14) among a file's resources, in the directory's order.
std::vector<ResourceEntry> iconGroups(const ResourceFile& file);

// The .ICO file of an icon group: the same images, in the group's order, as an icon file
// would hold them. Each image is the icon resource (type 3) whose number the group gives,
// in the group's language where there is one. A group that names an image the file lacks,
// names one twice, or whose directory is cut short is refused with EInvalidResources.
std::string iconFileOf(const ResourceFile& file, const ResourceEntry& group);

} // namespace qb::resources
