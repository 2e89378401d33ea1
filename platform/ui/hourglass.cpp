// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/hourglass.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace qb {

// Shows the wait cursor for the lifetime of one object, popping it only if its own constructor
// pushed it, and lets a long run handle pending events.
HourglassCursor::HourglassCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        active_ = true;
    }
}

HourglassCursor::~HourglassCursor() {
    if (active_ && QCoreApplication::instance()) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void processMessages() {
    QCoreApplication::processEvents();
}

} // namespace qb
