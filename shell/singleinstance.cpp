// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/singleinstance.h"

#include "shell/handover.h"

#include "platform/core/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A request line is at most this long: "activate", a blank, the token and the line end.
constexpr qint64 longestRequest = 10 + static_cast<qint64>(handover::maxTokenLength);
constexpr char acknowledgeMessage[] = "ok\n";
constexpr std::chrono::milliseconds startUpGrace{3000}; // a first copy may still be starting
constexpr std::chrono::milliseconds answerWait{1000};

// A folder counts as private when it is a real directory (not a link), owned by this user
// and closed to everybody else.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool peerIsSameUser(QLocalSocket& socket) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred,
                   &length) != 0) {
        return false;
    }
    return cred.uid == getuid();
}

// Sends the request on a connected socket and waits a moment for the running copy's answer.
bool exchangeActivation(int fd) {
    const std::string request = handover::activateRequest(handover::tokenFromEnvironment());
    const std::size_t length = request.size();
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(fd, request.data() + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + answerWait;
    while (answer.find('\n') == std::string::npos && answer.size() < 64) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer == acknowledgeMessage;
}

// Asks the running copy to come forward, with plain system calls: this runs before any
// application object exists. The running copy may hold the lock and not listen yet while it
// makes its windows, so a missing or refusing socket is tried again for a short while.
bool askRunningCopyToActivate(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    const auto deadline = std::chrono::steady_clock::now() + startUpGrace;
    for (;;) {
        qb::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid()) {
            return false;
        }
        int connected = 0;
        do {
            connected =
                ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } while (connected != 0 && errno == EINTR);
        if (connected == 0) {
            return exchangeActivation(fd.get());
        }
        if ((errno != ENOENT && errno != ECONNREFUSED) ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {
}

SingleInstance::~SingleInstance() {
    close();
}

void SingleInstance::close() {
    delete server_;
    server_ = nullptr;
}

QString SingleInstance::defaultKey() {
    const QString fromEnvironment = qEnvironmentVariable("QUILLBOX_INSTANCE");
    return fromEnvironment.isEmpty() ? QStringLiteral("quillbox") : fromEnvironment;
}

QString SingleInstance::runtimeFolder() {
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg)) {
        return QString::fromLocal8Bit(xdg);
    }
    const QByteArray own =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/quillbox-%1").arg(getuid()));
    if (mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return isPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

SingleInstance::Role SingleInstance::start() {
    const QString folder = runtimeFolder();
    if (folder.isEmpty()) {
        // Without a private folder another user could stand in for the running copy; this
        // copy then simply runs on its own.
        return Role::Primary;
    }
    // Keys come from the environment; keep them to one plain file name.
    QString safeKey = key_;
    safeKey.replace(QLatin1Char('/'), QLatin1Char('_'));
    socketPath_ = folder + QLatin1Char('/') + safeKey + QStringLiteral(".socket");

    lock_ = qb::ExclusiveLock::tryAcquire(
        QFile::encodeName(folder + QLatin1Char('/') + safeKey + QStringLiteral(".lock"))
            .toStdString());
    if (!lock_) {
        askRunningCopyToActivate(socketPath_);
        return Role::Secondary;
    }
    return Role::Primary;
}

void SingleInstance::listen() {
    if (socketPath_.isEmpty() || server_ != nullptr) {
        return;
    }
    QLocalServer::removeServer(socketPath_); // left by a copy that crashed
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    server_->listen(socketPath_);
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestRequest) {
                    socket->abort();
                }
                return;
            }
            const QByteArray line = socket->readLine(longestRequest + 1);
            if (const auto token = handover::parseActivateRequest(line.toStdString())) {
                socket->write(acknowledgeMessage);
                socket->flush();
                Q_EMIT activateRequested(QString::fromStdString(*token));
            }
            socket->disconnectFromServer();
        });
    }
}
