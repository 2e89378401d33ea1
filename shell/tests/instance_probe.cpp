// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the toolbox's single-instance rule under a given key and reports on standard output:
// "primary" or "secondary" once started, then "activated" each time another start asks
// this copy to come forward, followed by the token that start passed on, if any. A first
// copy ends, as the toolbox does when its last window closes, once its standard input ends.
#include "shell/singleinstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: instance_probe KEY\n", stderr);
        return 2;
    }
    // The role is decided before the application object exists, as the toolbox does.
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    const bool primary = instance.start() == SingleInstance::Role::Primary;
    std::puts(primary ? "primary" : "secondary");
    std::fflush(stdout);
    if (!primary) {
        return 0;
    }
    QCoreApplication app(argc, argv);
    instance.listen();
    QObject::connect(&instance, &SingleInstance::activateRequested, [](const QString& token) {
        std::puts(token.isEmpty() ? "activated" : qPrintable(QStringLiteral("activated ") + token));
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            QCoreApplication::quit();
        }
    });
    const int code = QCoreApplication::exec();
    instance.close();
    return code;
}
