// SPDX-License-Identifier: GPL-3.0-or-later
#include "timestamp/touchfile.h"

#include "platform/core/errors.h"
#include "platform/core/uniquefd.h"
#include "timestamp/stamptext.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::timestamp {

namespace {

bool isPlainFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

void TouchFile(const std::string& path, std::string_view stampText,
               const FormatSettings& settings) {
    const std::time_t modified = fileTimeOfStamp(readStampText(stampText, settings));

    // O_NONBLOCK: a name that became a pipe since it was listed must not hang the run.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // A DOS open fails on a directory or a device: such a name is passed over as well.
    if (!file.valid() || !isPlainFile(file.get())) {
        return;
    }
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = modified;
    times[1].tv_nsec = 0;
    if (::futimens(file.get(), times) != 0) {
        throw EInOutError::fromErrno(errno);
    }
}

} // namespace qb::timestamp
