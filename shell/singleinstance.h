// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/core/exclusivelock.h"
#include "platform/core/uniquefd.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <list>
#include <optional>
#include <string>

class QSocketNotifier;
class QTimer;

// Only one copy of the toolbox runs per user. The first copy holds a lock file and listens
// on a local socket in a folder only its user can enter; a later start finds the lock held,
// asks the running copy to come forward and ends. The kernel drops the lock of a copy that
// crashed, so the next start simply becomes the running copy and clears the leftover socket.
//
// The role is decided before the application object exists: a second start, which only hands
// over to the running copy, then costs a lock attempt and one socket exchange, not the start
// of a whole windowing application.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, Secondary };

    // `key` names the instance; copies with different keys never meet (tests use their own).
    explicit SingleInstance(QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this copy's role; needs no application object. As a secondary it has already
    // asked the running copy to activate when this returns.
    Role start();

    // As the primary, once the application object exists: answers the later starts. A
    // connection that has not sent its request within a moment is closed and only a few are
    // held at once, so that no flood of connections wears out this copy's descriptors; after
    // any failure of the socket it listens anew.
    void listen();
    // Stops answering; the primary does so before its application object ends.
    void close();

    // The key for the user's copy: QUILLBOX_INSTANCE from the environment, else "quillbox".
    static QString defaultKey();

    // The private folder of this user that holds the lock and the socket; empty when no
    // folder safe from other users can be had.
    static QString runtimeFolder();

Q_SIGNALS:
    // Another start of the same user asked this copy to come forward, with the activation
    // token the desktop gave that start (empty when it gave none).
    void activateRequested(const QString& token);

private:
    // A later start's connection, until it has sent its line.
    struct Connection {
        qb::UniqueFd fd;
        QSocketNotifier* notifier = nullptr;
        std::string received;
        std::chrono::steady_clock::time_point deadline;
    };
    using Connections = std::list<Connection>;

    void startListening();
    void stopListening();
    void acceptConnections();
    void hold(qb::UniqueFd fd);
    void readRequest(Connections::iterator connection);
    void drop(Connections::iterator connection);
    void dropSilentConnections();

    QString key_;
    QString socketPath_;
    std::optional<qb::ExclusiveLock> lock_;
    qb::UniqueFd listener_;
    QSocketNotifier* listenerNotifier_ = nullptr;
    Connections connections_;         // oldest first
    QTimer* silenceTimer_ = nullptr;  // due at the oldest connection's deadline, or before
    QTimer* relistenTimer_ = nullptr; // due when listening failed
};
