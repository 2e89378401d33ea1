// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// Only one copy of the toolbox runs per user. The first copy holds a lock file and listens
// on a local socket in a folder only its user can enter; a later start finds the lock held,
// asks the running copy to come forward and ends. A lock left by a copy that crashed is
// recognised as stale (its process is gone) and taken over, and the leftover socket removed.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, Secondary };

    // `key` names the instance; copies with different keys never meet (tests use their own).
    explicit SingleInstance(QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this copy's role. As the primary it starts listening; as a secondary it has
    // already asked the running copy to activate when this returns.
    Role start();

    // The key for the user's copy: QUILLBOX_INSTANCE from the environment, else "quillbox".
    static QString defaultKey();

    // The private folder of this user that holds the lock and the socket; empty when no
    // folder safe from other users can be had.
    static QString runtimeFolder();

Q_SIGNALS:
    // Another start of the same user asked this copy to come forward.
    void activateRequested();

private:
    void acceptConnections();
    bool askRunningCopyToActivate() const;

    QString key_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
