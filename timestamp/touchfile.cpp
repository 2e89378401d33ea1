// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp/touchfile.h"

#include "platform/core/errors.h"
#include "platform/core/readablefile.h"
#include "timestamp/stamptext.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::timestamp {

namespace {} // namespace

void TouchFile(const std::string& path, std::string_view stampText,
               const FormatSettings& settings) {
    const std::time_t modified = fileTimeOfStamp(readStampText(stampText, settings));

    // A DOS open fails on a directory or a device: such a name is passed over as well.
    const ReadableFile file = openForReading(path);
    if (!file.isFile()) {
        return;
    }
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = modified;
    times[1].tv_nsec = 0;
    if (::futimens(file.fd.get(), times) != 0) {
        throw EInOutError::fromErrno(errno);
    }
}

} // namespace qb::timestamp
