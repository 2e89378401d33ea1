// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char activateMessage[] = "activate\n";
constexpr char acknowledgeMessage[] = "ok\n";
constexpr int startUpGraceMs = 3000; // a first copy may still be opening its socket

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

} // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {
}

SingleInstance::~SingleInstance() {
    if (server_ != nullptr) {
        server_->close();
    }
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

    lock_ =
        std::make_unique<QLockFile>(folder + QLatin1Char('/') + safeKey + QStringLiteral(".lock"));
    // A running copy may run for days: only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        askRunningCopyToActivate();
        return Role::Secondary;
    }

    QLocalServer::removeServer(socketPath_); // left by a copy that crashed
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    server_->listen(socketPath_);
    return Role::Primary;
}

bool SingleInstance::askRunningCopyToActivate() const {
    const QDeadlineTimer deadline(startUpGraceMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(500)) {
            socket.write(activateMessage);
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(1000);
            return socket.readAll() == acknowledgeMessage;
        }
        QThread::msleep(50);
    }
    return false;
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
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                }
                return;
            }
            if (socket->readLine(64) == activateMessage) {
                socket->write(acknowledgeMessage);
                socket->flush();
                Q_EMIT activateRequested();
            }
            socket->disconnectFromServer();
        });
    }
}
