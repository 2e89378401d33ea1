// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/resourcefile.h"

#include <string>
#include <vector>

namespace qb::resources {

struct FormResource {
    std::string name; // the resource's name as text: the form's class name
    ResourceEntry entry;
};

// The forms among a file's resources: the RCDATA resources whose bytes begin with the object
// stream's signature "TPF0", in the directory's order. Only the signature of each is read.
std::vector<FormResource> formResources(const ResourceFile& file);

} // namespace qb::resources
