// SPDX-License-Identifier: GPL-3.0-or-later
#include "uitestsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qb::testing {

// Builds files, folders, links and pipes in a temporary tree for tests, and answers modal dialogs
// while the code that opened them is blocked. The creators report a failed step as a test failure
// but still return the path. whenModal only starts a timer and returns, so it must be called
// before the dialog opens.
TempTree::TempTree() {
    EXPECT_TRUE(dir_.isValid());
}

// Creates the parents only: symlink and mkfifo fail if the path itself already exists.
static void makeParent(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

QString TempTree::file(const QString& relative, const QByteArray& content) const {
    const QString path = at(relative);
    makeParent(path);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    return path;
}

QString TempTree::dir(const QString& relative) const {
    const QString path = at(relative);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

QString TempTree::symlink(const QString& target, const QString& relative) const {
    const QString path = at(relative);
    makeParent(path);
    // The target is stored as given, so it need not exist, and a relative one is resolved from the
    // link's folder.
    EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
              0);
    return path;
}

QString TempTree::fifo(const QString& relative) const {
    const QString path = at(relative);
    makeParent(path);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

QStringList itemTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts.append(list.item(i)->text());
    }
    return texts;
}

void whenModal(const QString& typeName, const std::function<void(QWidget*)>& action) {
    // Owned by the application, so it keeps polling after this function returns.
    auto* timer = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, typeName, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->inherits(typeName.toLatin1().constData())) {
            // Deleting directly would destroy the lambda while it runs. Stopping before the action
            // keeps it from running twice if it starts an event loop.
            timer->deleteLater();
            timer->stop();
            action(modal);
            return;
        }
        if (deadline->hasExpired()) {
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "no " << typeName.toStdString() << " was shown";
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(w)) {
                    // Ends the blocked call, so the test can finish.
                    dialog->reject();
                }
            }
        }
    });
    timer->start();
}

} // namespace qb::testing
