// SPDX-License-Identifier: GPL-3.0-or-later
// The floor a second start of the toolbox is measured against: a process that loads the same
// Qt libraries (it is linked to them all, used or not) and does the same exchange with the
// running copy, "activate" sent and "ok" read back on its socket, with nothing else.
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2 || std::strlen(argv[1]) >= sizeof(sockaddr_un::sun_path)) {
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, argv[1]);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 1;
    }
    if (::send(fd, "activate\n", 9, MSG_NOSIGNAL) != 9) {
        return 1;
    }
    char answer[8];
    const ssize_t n = ::recv(fd, answer, sizeof answer, MSG_WAITALL);
    ::close(fd);
    return n == 3 && std::memcmp(answer, "ok\n", 3) == 0 ? 0 : 1;
}
