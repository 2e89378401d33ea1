// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/filebytes.h"
#include "platform/core/uniquefd.h"

#include <stdexcept>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace qb::testing {

// A descriptor on a file that lives in memory only, holding `bytes`: for the readers and
// the copy that work on an open descriptor, without a folder of their own.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes = {})
        : fd_(::memfd_create("quillbox-test", MFD_CLOEXEC)) {
        if (!fd_.valid() || !writeAll(fd_.get(), bytes.data(), bytes.size())) {
            throw std::runtime_error("memfd");
        }
        rewind();
    }

    int fd() const { return fd_.get(); }
    // The descriptor, read again from the start.
    int rewind() const {
        ::lseek(fd_.get(), 0, SEEK_SET);
        return fd_.get();
    }

private:
    UniqueFd fd_;
};

} // namespace qb::testing
