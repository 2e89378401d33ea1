// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qb::testing {

// A private directory tree for one test, removed with it.
class TempTree {
public:
    TempTree();
    QString path() const { return dir_.path(); }
    QString at(const QString& relative) const { return dir_.filePath(relative); }
    // Each creator makes missing parent directories and returns the absolute path.
    QString file(const QString& relative, const QByteArray& content = {}) const;
    QString dir(const QString& relative) const;
    QString symlink(const QString& target, const QString& relative) const;
    QString fifo(const QString& relative) const;

private:
    QTemporaryDir dir_;
};

// Puts the process's current directory back, since the directory list changes it.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard() : saved_(QDir::currentPath()) {}
    ~CurrentDirectoryGuard() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

QStringList itemTexts(const QListWidget& list);

// Runs `action` on the first modal dialog of type T once it is shown, from inside its event
// loop; fails the test and rejects every dialog if none shows within a few seconds.
void whenModal(const QString& typeName, const std::function<void(QWidget*)>& action);

template <typename T>
void whenModal(const std::function<void(T*)>& action) {
    whenModal(QString::fromLatin1(T::staticMetaObject.className()),
              [action](QWidget* w) { action(qobject_cast<T*>(w)); });
}

} // namespace qb::testing
