// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/filebytes.h"
#include "platform/core/replacingfile.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The file a fuzz target hands its input in: made anew for each input (a new file is not
// synced, so a run stays fast), through the toolbox's own file layer.
namespace qb::fuzzing {

inline void writeWorkFile(const std::string& path, const void* data, std::size_t size) {
    ::unlink(path.c_str());
    try {
        ReplacingFile file(path, {0644, false});
        if (!writeAll(file.fd(), data, size)) {
            std::abort();
        }
        file.commit();
    } catch (const ReplacingFile::Failure&) {
        std::abort();
    }
}

} // namespace qb::fuzzing
