// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qb {

namespace {

// Keeps [start, start + length) inside [low, high) when it fits, else starts it at low so
// the title bar stays reachable.
int keptInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

// The margins the window manager adds around the window. Known once the window was shown;
// before that the owner's are the best guess, as the same manager decorates both alike.
QMargins frameMargins(const QWidget* window) {
    const auto margins = [](const QWidget* w) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    };
    const QMargins own = margins(window);
    if (!own.isNull()) {
        return own;
    }
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return owner && owner->isVisible() ? margins(owner) : own;
}

const QScreen* screenFor(const QWidget* window) {
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) {
        if (const QScreen* screen = owner->screen()) {
            return screen;
        }
    }
    if (window->isWindow() && window->windowHandle() == nullptr) {
        return QGuiApplication::primaryScreen();
    }
    return window->screen();
}

class PlaceOnShow final : public QObject {
public:
    PlaceOnShow(QWidget* window, Placement placement) : QObject(window), placement_(placement) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the window maps: the window manager then opens it there at once.
        if (event->type() == QEvent::Show && watched == parent() && !event->spontaneous()) {
            placeWindow(static_cast<QWidget*>(watched), placement_);
        }
        return false;
    }

private:
    Placement placement_;
};

} // namespace

QRect placedFrame(const QRect& frame, const Placement& placement, const QRect& owner,
                  const QRect& available) {
    QRect placed = frame;
    switch (placement.kind) {
    case Placement::Kind::At:
        placed.moveTopLeft(placement.at);
        break;
    case Placement::Kind::CentredOnOwner:
        placed.moveCenter(owner.isEmpty() ? available.center() : owner.center());
        break;
    case Placement::Kind::CentredOnScreen:
        placed.moveCenter(available.center());
        break;
    }
    if (available.isEmpty()) {
        return placed;
    }
    placed.moveTo(keptInside(placed.left(), placed.width(), available.left(),
                             available.left() + available.width()),
                  keptInside(placed.top(), placed.height(), available.top(),
                             available.top() + available.height()));
    return placed;
}

void placeOnShow(QWidget* window, Placement placement) {
    if (window) {
        window->installEventFilter(new PlaceOnShow(window, placement));
    }
}

void placeWindow(QWidget* window, const Placement& placement) {
    if (!window || !window->isWindow()) {
        return;
    }
    const QScreen* screen = screenFor(window);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QMargins margins = frameMargins(window);
    const QRect frame = QRect(QPoint(0, 0), window->size()).marginsAdded(margins);
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect ownerFrame = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
    const QRect placed = placedFrame(frame, placement, ownerFrame, available);

    if (!window->testAttribute(Qt::WA_WState_Created)) {
        // Not made yet: the position given is the outer one, and the frame goes there.
        window->move(placed.topLeft());
        return;
    }
    // Made already: move() keeps the offset it knows between the outer and inner corner,
    // which is nothing before the first showing; aim the inner corner inside the frame.
    const QPoint inner = placed.topLeft() + QPoint(margins.left(), margins.top());
    window->move(inner - (window->geometry().topLeft() - window->pos()));
}

} // namespace qb
