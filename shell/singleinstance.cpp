// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/singleinstance.h"

#include "shell/handover.h"

#include "platform/core/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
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
constexpr std::size_t longestRequest = 10 + handover::maxTokenLength;
constexpr char acknowledgeMessage[] = "ok\n";
constexpr std::chrono::milliseconds startUpGrace{3000}; // a first copy may still be starting
constexpr std::chrono::milliseconds answerWait{1000};

// A start sends its line the moment it is connected and waits answerWait for the answer, so a
// connection still without its line after this long is no start that can still be helped;
// it is closed rather than left to hold one of the copy's descriptors for good.
constexpr std::chrono::milliseconds silenceBound{1000};
// Starts come from a person's clicks, a few in one moment at most. Beyond this many
// connections at once the oldest is dropped, so that a flood of them cannot take the
// descriptors the toolbox needs for the files it opens.
constexpr std::size_t connectionsHeld = 16;
// Listening failed (no descriptor free, say): tried again after this pause. A later start
// finding no socket tries again itself for startUpGrace, which this stays well within.
constexpr std::chrono::milliseconds relistenPause{200};

// The address of the socket at `socketPath`; nothing when the path is too long for one.
std::optional<sockaddr_un> socketAddress(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

// Stops a notifier that may be the one whose signal is being delivered, and deletes it once
// that is over.
void retire(QSocketNotifier*& notifier) {
    if (notifier != nullptr) {
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
}

// A folder counts as private when it is a real directory (not a link), owned by this user
// and closed to everybody else.
bool isPrivateFolder(const QByteArray& path) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool peerIsSameUser(int fd) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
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
    const std::optional<sockaddr_un> address = socketAddress(socketPath);
    if (!address) {
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + startUpGrace;
    for (;;) {
        qb::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid()) {
            return false;
        }
        int connected = 0;
        do {
            connected =
                ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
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
    if (relistenTimer_ != nullptr) {
        relistenTimer_->stop();
        silenceTimer_->stop();
    }
    while (!connections_.empty()) {
        drop(connections_.begin());
    }
    stopListening();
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
    if (socketPath_.isEmpty() || listener_.valid()) {
        return;
    }
    if (relistenTimer_ == nullptr) {
        // Made here, not before: the role is decided before any application object exists.
        relistenTimer_ = new QTimer(this);
        relistenTimer_->setSingleShot(true);
        connect(relistenTimer_, &QTimer::timeout, this, &SingleInstance::startListening);
        silenceTimer_ = new QTimer(this);
        silenceTimer_->setSingleShot(true);
        connect(silenceTimer_, &QTimer::timeout, this, &SingleInstance::dropSilentConnections);
    }
    startListening();
}

void SingleInstance::startListening() {
    const std::optional<sockaddr_un> address = socketAddress(socketPath_);
    if (!address) {
        return; // no later start could reach it either
    }
    // This copy holds the lock, so a socket there is its own former one or was left by a copy
    // that crashed.
    ::unlink(address->sun_path);
    qb::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid() ||
        ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(address->sun_path, 0600) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        relistenTimer_->start(relistenPause);
        return;
    }
    listener_ = std::move(fd);
    listenerNotifier_ = new QSocketNotifier(listener_.get(), QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this,
            &SingleInstance::acceptConnections);
}

void SingleInstance::stopListening() {
    retire(listenerNotifier_);
    if (listener_.valid()) {
        listener_.reset();
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
}

void SingleInstance::acceptConnections() {
    // A few at a time: the connections held get their turn in between, so that a start
    // among a flood is heard before it becomes the oldest.
    for (std::size_t taken = 0; taken < connectionsHeld; ++taken) {
        const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            hold(qb::UniqueFd(fd));
            continue;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            return;
        }
        if (error == EINTR || error == ECONNABORTED) {
            continue;
        }
        const bool outOfDescriptors =
            error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
        if (outOfDescriptors && !connections_.empty()) {
            drop(connections_.begin());
            continue;
        }
        // Any other failure, or no descriptor to be had at all: the waiting connections are
        // given up and the socket made anew, on the same path; the lock keeps the role.
        stopListening();
        startListening();
        return;
    }
}

void SingleInstance::hold(qb::UniqueFd fd) {
    if (!peerIsSameUser(fd.get())) {
        return;
    }
    if (connections_.size() >= connectionsHeld) {
        drop(connections_.begin());
    }
    const int descriptor = fd.get();
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connections_.push_back(
        {std::move(fd), notifier, {}, std::chrono::steady_clock::now() + silenceBound});
    const auto connection = std::prev(connections_.end());
    connect(notifier, &QSocketNotifier::activated, this,
            [this, connection] { readRequest(connection); });
    if (!silenceTimer_->isActive()) {
        silenceTimer_->start(silenceBound);
    }
    readRequest(connection); // a start has usually sent its line by the time it is taken
}

void SingleInstance::readRequest(Connections::iterator connection) {
    for (;;) {
        char buffer[512];
        const ssize_t n = ::recv(connection->fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (n <= 0) {
            drop(connection); // ended or failed before its line
            return;
        }
        std::string& received = connection->received;
        received.append(buffer, static_cast<std::size_t>(n));
        const std::size_t end = received.find('\n');
        if (end == std::string::npos && received.size() <= longestRequest) {
            continue;
        }
        const std::optional<std::string> token =
            end == std::string::npos ? std::nullopt
                                     : handover::parseActivateRequest(received.substr(0, end + 1));
        if (token) {
            ::send(connection->fd.get(), acknowledgeMessage, sizeof acknowledgeMessage - 1,
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        drop(connection);
        if (token) {
            // Told from the event loop, once this bookkeeping is done: whatever the toolbox
            // does on it, closing this copy's socket included, finds it settled.
            QMetaObject::invokeMethod(
                this,
                [this, token = QString::fromStdString(*token)] { Q_EMIT activateRequested(token); },
                Qt::QueuedConnection);
        }
        return;
    }
}

void SingleInstance::drop(Connections::iterator connection) {
    retire(connection->notifier); // before the descriptor closes under it
    connections_.erase(connection);
}

void SingleInstance::dropSilentConnections() {
    const auto now = std::chrono::steady_clock::now();
    while (!connections_.empty() && connections_.front().deadline <= now) {
        drop(connections_.begin());
    }
    if (!connections_.empty()) {
        silenceTimer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 connections_.front().deadline - now) +
                             std::chrono::milliseconds(1));
    }
}
