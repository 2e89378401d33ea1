// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/toolwindow.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qb {

namespace {

// Gives a window a dialog title bar without a minimise box and brings it back if it is minimised
// all the same. An event filter, owned by the window it watches, sees the state change and queues
// the return on the event loop.
class ComeBackWhenMinimised final : public QObject {
public:
    explicit ComeBackWhenMinimised(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowStateChange &&
            window_->isMinimized()) {
            // After the manager has finished minimising it, or it would undo the return.
            QTimer::singleShot(0, window_, [window = window_] {
                // Checked again, as the window may have been restored before the timer ran.
                if (window->isMinimized()) {
                    // Clears the minimised bit alone, so a maximised state survives.
                    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                    window->show();
                    window->raise();
                    window->activateWindow();
                }
            });
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

void makeToolTitleBar(QWidget* window) {
    if (!window) {
        return;
    }
    // Read first, because setWindowFlags() hides a visible window.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->installEventFilter(new ComeBackWhenMinimised(window));
    if (wasVisible) {
        window->show();
    }
}

} // namespace qb
