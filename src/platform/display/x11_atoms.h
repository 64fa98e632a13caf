#pragma once

#include <xcb/xcb.h>

namespace vlm::display {

// The atoms the presenter speaks, interned once at connection.
struct X11Atoms {
    xcb_atom_t WM_PROTOCOLS = XCB_ATOM_NONE;
    xcb_atom_t WM_DELETE_WINDOW = XCB_ATOM_NONE;
    xcb_atom_t WM_CHANGE_STATE = XCB_ATOM_NONE;
    xcb_atom_t WM_STATE = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_NAME = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_ICON = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_PID = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_PING = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_WINDOW_TYPE = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_WINDOW_TYPE_NORMAL = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_WINDOW_TYPE_POPUP_MENU = XCB_ATOM_NONE;
    xcb_atom_t _NET_WM_WINDOW_TYPE_DROPDOWN_MENU = XCB_ATOM_NONE;
    xcb_atom_t _NET_ACTIVE_WINDOW = XCB_ATOM_NONE;
    xcb_atom_t UTF8_STRING = XCB_ATOM_NONE;
    xcb_atom_t CLIPBOARD = XCB_ATOM_NONE;
    xcb_atom_t TARGETS = XCB_ATOM_NONE;
    xcb_atom_t INCR = XCB_ATOM_NONE;
    xcb_atom_t TEXT = XCB_ATOM_NONE;
    xcb_atom_t VLM_SELECTION = XCB_ATOM_NONE;  // where a pasted text is delivered
    xcb_atom_t VLM_HOST = XCB_ATOM_NONE;       // owned by the running host of this display
    xcb_atom_t VLM_NEW_WINDOW = XCB_ATOM_NONE; // the desktop entry's "New Window" action

    // Interns them all in one round trip; false when the server did not answer.
    bool intern(xcb_connection_t* connection);
};

}  // namespace vlm::display
