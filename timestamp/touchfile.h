// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/formatsettings.h"

#include <string>
#include <string_view>

namespace qb::timestamp {

// Gives the file at `path` the modification time that `stampText` reads as (see stamptext.h);
// its access time and its contents are left alone. The file is opened for reading only, so
// a read-only file is stamped like any other.
//
// The stamp text is read first: a text that is no date and time raises EConvertError even
// when the file cannot be opened. A file that cannot be opened (gone, no access) or that is
// no longer a plain file keeps its stamp, without a report: a run passes over it. A file that
// was opened but refuses the new time (a read-only file system, a file of another user)
// raises EInOutError, so the run does not count it as stamped.
void TouchFile(const std::string& path, std::string_view stampText,
               const FormatSettings& settings = FormatSettings::current());

} // namespace qb::timestamp
