// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace qb {

// Where a window opens: at its own screen position, centred on the screen, or centred on the
// window that owns it (the launcher for the tools). Wherever it opens, it stays whole on the
// screen as far as its size allows.
struct Placement {
    enum class Kind { CentredOnOwner, CentredOnScreen, At };
    Kind kind = Kind::CentredOnOwner;
    QPoint at; // the outer top-left corner, for Kind::At

    static Placement centredOnOwner() { return {Kind::CentredOnOwner, {}}; }
    static Placement centredOnScreen() { return {Kind::CentredOnScreen, {}}; }
    static Placement atPosition(int left, int top) { return {Kind::At, {left, top}}; }
};

// The rule on rectangles: `frame` is the window's outer rectangle (its size counts), `owner`
// the owner's outer rectangle (empty when there is none: the screen's centre is taken) and
// `available` the screen's free area. Returns the outer rectangle the window opens at.
QRect placedFrame(const QRect& frame, const Placement& placement, const QRect& owner,
                  const QRect& available);

// Places the window by the rule at every show the program makes (a window the user moved
// keeps no place of its own: it opens where the rule says each time, as a modal tool does).
void placeOnShow(QWidget* window, Placement placement);

// Places a window once, now, by the rule; the launcher does so before it first shows.
void placeWindow(QWidget* window, const Placement& placement);

} // namespace qb
