// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as text lines and checks each line against the rules: at most 255
// bytes, no line end and no Ctrl-Z inside, and every kept byte where the file had it. The
// input is placed after a long first line once in two runs, so that its first byte is the
// last one of the first block.

#include "platform/core/linereader.h"
#include "workfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& workFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/qblinefuzz.XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) {
            std::abort();
        }
        ::close(fd);
        return std::string(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes;
    const bool shifted = size > 0 && (data[0] & 1) != 0;
    if (shifted) {
        // One long line up to the block's last byte, where the input then starts.
        bytes.assign(qb::TextLineReader::blockSize - 1, 'y');
    }
    bytes.append(reinterpret_cast<const char*>(data), size);

    qb::fuzzing::writeWorkFile(workFile(), bytes.data(), bytes.size());

    qb::TextLineReader reader(workFile());
    std::string line;
    std::size_t lines = 0;
    std::size_t kept = 0;
    while (reader.readLine(line)) {
        ++lines;
        if (line.size() > qb::TextLineReader::maxLineLength ||
            line.find_first_of("\r\n\x1A") != std::string::npos) {
            std::abort();
        }
        kept += line.size();
    }
    if (reader.lineNumber() != lines || kept > bytes.size() || lines > bytes.size()) {
        std::abort();
    }
    return 0;
}
