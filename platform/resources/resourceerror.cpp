// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/resourceerror.h"

namespace qb::resources {

// Builds the format error for one file by putting its name into the shared message.
EInvalidResources EInvalidResources::in(std::string_view fileName) {
    return EInvalidResources(formatMessage(messages::invalidResources, {fileName}));
}

} // namespace qb::resources
