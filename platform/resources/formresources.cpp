// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/formresources.h"

#include <string_view>

namespace qb::resources {

std::vector<FormResource> formResources(const ResourceFile& file) {
    constexpr std::string_view signature = "TPF0";
    std::vector<FormResource> forms;
    for (const ResourceEntry& entry : file.entries()) {
        if (entry.type.number == types::rcdata &&
            file.readStart(entry, signature.size()) == signature) {
            forms.push_back({entry.name.text(), entry});
        }
    }
    return forms;
}

} // namespace qb::resources
