// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

// Folders and files closed to a user, for tests that run as root: while it lives, the
// thread that made it (and every thread it starts, which inherits its identity) reaches files
// as the unprivileged user "nobody", for whom a folder of mode 000 cannot be read. The
// identity changed is the one that checks file access only, and only this thread's. For a
// test run by an ordinary user nothing changes: the folder is closed to its owner already.
// The tree reached must be open to others on the way (the temporary folder is made 0700).
namespace qb::testing {

class ReadingAsOtherUser {
public:
    static constexpr unsigned nobody = 65534;

    ReadingAsOtherUser() : root_(::geteuid() == 0) {
        if (root_) {
            ::setfsgid(nobody);
            ::setfsuid(nobody);
        }
    }
    ~ReadingAsOtherUser() {
        if (root_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    ReadingAsOtherUser(const ReadingAsOtherUser&) = delete;
    ReadingAsOtherUser& operator=(const ReadingAsOtherUser&) = delete;

private:
    bool root_;
};

} // namespace qb::testing
