// SPDX-License-Identifier: GPL-3.0-or-later
#include "formconv/formerrors.h"

namespace qb::formconv {

// Builds the conversions' two errors from the message constants; a text fault also keeps its line
// number apart from the message.
EParserError::EParserError(std::string_view fault, int line)
    : qb::EStreamError(qb::formatMessage(messages::atLine, {fault, std::to_string(line)})),
      line_(line) {
}

qb::EReadError invalidStreamFormat() {
    return qb::EReadError(std::string(messages::invalidStreamFormat));
}

} // namespace qb::formconv
