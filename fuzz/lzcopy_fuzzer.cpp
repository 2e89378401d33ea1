// SPDX-License-Identifier: GPL-3.0-or-later
// Expands arbitrary bytes as an LZ compressed file: the input is what follows the magic
// (method letter, missing character, stated length, LZSS data). Its first byte also places
// a read or a write fault, so that the failure paths are walked too. Checks that the result
// is one the copy service can give for such a file, and that a success wrote exactly the
// stated length.

#include "platform/core/copychannel.h"
#include "platform/core/lzcopy.h"
#include "platform/core/szddexpand.h"
#include "testsupport/memoryfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::uint32_t statedLength(const std::string& file) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[10 + i])) << (8 * i);
    }
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    qb::CopyFaults faults;
    const std::uint8_t placing = data[0];
    if ((placing & 0x01) != 0) {
        faults.readFailsAt = std::uint64_t{placing} * 5;
    }
    if ((placing & 0x02) != 0) {
        faults.writeFailsAt = std::uint64_t{placing} * 11;
    }
    const std::string file =
        std::string(qb::lzMagic) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);

    const qb::testing::MemoryFile source(file);
    const qb::testing::MemoryFile target;
    qb::lzcopy::CopyChannel channel(source.fd(), target.fd(), file.size(), faults);
    const std::int64_t result = qb::lzcopy::expandLz(channel);

    struct stat written {};
    ::fstat(target.fd(), &written);
    if (result >= 0) {
        if (file.size() < 14 || static_cast<std::uint64_t>(result) != statedLength(file) ||
            written.st_size != result || static_cast<std::uint64_t>(result) != channel.written()) {
            std::abort();
        }
    } else if (result != qb::lz::readError && result != qb::lz::writeError &&
               result != qb::lz::outOfMemory && result != qb::lz::unknownAlgorithm) {
        std::abort();
    }
    return 0;
}
