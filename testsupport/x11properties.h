// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <xcb/xcb.h>

// What the X server holds about a window, read back the way a window manager reads it, for
// the tests that run on a real display.
namespace qb::testing {

inline xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t x11Atom(const char* name) {
    xcb_connection_t* connection = x11Connection();
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
            nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

inline QByteArray x11Property(WId window, const char* name) {
    xcb_connection_t* connection = x11Connection();
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                                                x11Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                               nullptr),
        &free);
    if (!reply) {
        return {};
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// A UTF-8 text property such as _NET_WM_NAME.
inline QString x11Text(WId window, const char* name) {
    return QString::fromUtf8(x11Property(window, name));
}

// An atom list such as _NET_WM_ALLOWED_ACTIONS, as the atoms' names.
inline QStringList x11AtomNames(WId window, const char* name) {
    const QByteArray value = x11Property(window, name);
    QStringList names;
    xcb_connection_t* connection = x11Connection();
    for (qsizetype at = 0; at + 4 <= value.size(); at += 4) {
        xcb_atom_t atom = 0;
        memcpy(&atom, value.constData() + at, 4);
        const std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(
            xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr),
            &free);
        if (reply) {
            names << QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                         xcb_get_atom_name_name_length(reply.get()));
        }
    }
    return names;
}

// The window's outer rectangle as the window manager framed it, from the frame extents the
// manager set on it: the toolkit's own copy of them now and then lags behind a new mapping.
inline QRect x11OuterFrame(const QWidget* window) {
    const QByteArray extents = x11Property(window->winId(), "_NET_FRAME_EXTENTS");
    if (extents.size() < 16) {
        return window->frameGeometry();
    }
    quint32 sides[4] = {}; // left, right, top, bottom
    memcpy(sides, extents.constData(), sizeof sides);
    return window->geometry().adjusted(-static_cast<int>(sides[0]), -static_cast<int>(sides[2]),
                                       static_cast<int>(sides[1]), static_cast<int>(sides[3]));
}

// True once the window manager has framed the window.
inline bool x11Framed(const QWidget* window) {
    return x11Property(window->winId(), "_NET_FRAME_EXTENTS").size() >= 16 &&
           x11OuterFrame(window) != window->geometry();
}

// Waits until the window manager has framed `window` and the frame reads the same three times
// running: on a loaded machine the frame's extents can come before the window's place and
// size do, and the manager's last move later still. False when that does not happen in time.
inline bool x11WaitForSteadyFrame(QWidget* window, int timeoutMs = 30000) {
    const QDeadlineTimer deadline(timeoutMs);
    QRect last;
    int steady = 0;
    while (steady < 3) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(20);
        const bool framed = window->isVisible() && x11Framed(window);
        const QRect frame = framed ? x11OuterFrame(window) : QRect();
        steady = framed && !frame.isEmpty() && frame == last ? steady + 1 : 0;
        last = frame;
    }
    return true;
}

} // namespace qb::testing
