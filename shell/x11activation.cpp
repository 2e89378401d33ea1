// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/x11activation.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// Asks the window manager for activation by sending the root window a _NET_ACTIVE_WINDOW message
// that names the window and the time of the user's action. False means that the message was not
// sent; true means only that it was handed over, not that the window manager complied.
bool requestX11Activation(QWidget* window, std::uint32_t time) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || time == 0 || window == nullptr) {
        return false;
    }
    xcb_connection_t* connection = x11->connection();
    constexpr char name[] = "_NET_ACTIVE_WINDOW";
    // The name is passed by length without its closing zero: 19 - 1 = 18 bytes.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t activeWindow = atom->atom;
    // The reply belongs to the caller, so the atom is copied out before it is freed.
    std::free(atom);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return false;
    }
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = activeWindow;
    message.data.data32[0] = 1; // the request comes from an application
    message.data.data32[1] = time;
    message.data.data32[2] = 0; // no window of ours is active
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests, and without this the message could stay unsent.
    xcb_flush(connection);
    return true;
}
