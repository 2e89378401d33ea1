// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/fixedsize.h"

#include <QWidget>

namespace qb {

void makeFixedSize(QWidget* window) {
    if (!window) {
        return;
    }
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->adjustSize();
    }
    window->setFixedSize(window->size());

    if (!window->isWindow()) {
        return;
    }
    Qt::WindowFlags flags = window->windowFlags();
    if (!flags.testFlag(Qt::CustomizeWindowHint)) {
        // Without a customised set the desktop picks the buttons; name the usual ones so
        // that leaving out maximise means something.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (window->windowType() == Qt::Window) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
    }
    flags &= ~Qt::WindowMaximizeButtonHint;
    if (flags == window->windowFlags()) {
        return;
    }
    // Changing the flags of a shown window hides it.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    if (wasVisible) {
        window->show();
    }
}

} // namespace qb
