// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the profile file as its contents: reads must give a value or the
// default, and a write must leave a file from which the written value reads back.

#include "platform/core/errors.h"
#include "platform/core/profile.h"
#include "workfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& workDirectory() {
    static const std::string path = [] {
        char pattern[] = "/tmp/qbprofilefuzz.XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        return std::string(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = workDirectory() + "/fuzz.Ini";
    qb::fuzzing::writeWorkFile(path, data, size);

    qb::ProfileFile ini(path);
    const std::string text = ini.readString("Grep", "Repertoire", ".");
    if (text.size() > 255) {
        std::abort();
    }
    (void)ini.readInteger("grep", "maj-min", 0);
    (void)ini.readBool("GREP", "sous-rep", false);

    ini.writeString("Grep", "Repertoire", "/fuzz dir");
    if (ini.readString("Grep", "Repertoire", "") != "/fuzz dir") {
        std::abort();
    }
    ini.writeInteger("Grep", "maj-min", -12);
    if (ini.readInteger("Grep", "maj-min", 0) != -12 ||
        ini.readString("Grep", "Repertoire", "") != "/fuzz dir") {
        std::abort();
    }
    ::unlink(path.c_str());
    return 0;
}
