/*
 * Resolves the presenter's atom names to ids on one connection, sending every intern request
 * before reading any reply.
 */
#include "platform/display/x11_atoms.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vlm::display {

bool X11Atoms::intern(xcb_connection_t* connection) {
    // Each name is paired with the field it fills, so a new atom needs a row here and a field in
    // the struct.
    std::pair<const char*, xcb_atom_t*> names[] = {
        {"WM_PROTOCOLS", &WM_PROTOCOLS},
        {"WM_DELETE_WINDOW", &WM_DELETE_WINDOW},
        {"WM_CHANGE_STATE", &WM_CHANGE_STATE},
        {"WM_STATE", &WM_STATE},
        {"_NET_WM_NAME", &_NET_WM_NAME},
        {"_NET_WM_ICON", &_NET_WM_ICON},
        {"_NET_WM_PID", &_NET_WM_PID},
        {"_NET_WM_PING", &_NET_WM_PING},
        {"_NET_WM_WINDOW_TYPE", &_NET_WM_WINDOW_TYPE},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &_NET_WM_WINDOW_TYPE_NORMAL},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &_NET_WM_WINDOW_TYPE_POPUP_MENU},
        {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", &_NET_WM_WINDOW_TYPE_DROPDOWN_MENU},
        {"_NET_ACTIVE_WINDOW", &_NET_ACTIVE_WINDOW},
        {"UTF8_STRING", &UTF8_STRING},
        {"CLIPBOARD", &CLIPBOARD},
        {"TARGETS", &TARGETS},
        {"INCR", &INCR},
        {"TEXT", &TEXT},
        {"VLM_SELECTION", &VLM_SELECTION},
        {"_VELMORA_DESKTOP_HOST", &VLM_HOST},
        {"_VELMORA_DESKTOP_NEW_WINDOW", &VLM_NEW_WINDOW},
    };
    constexpr std::size_t n = sizeof names / sizeof names[0];
    xcb_intern_atom_cookie_t cookies[n];
    // only_if_exists is 0, so the server creates any name it does not know yet.
    for (std::size_t i = 0; i < n; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].first)), names[i].first);
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        // A missing reply leaves that field at XCB_ATOM_NONE while the others are still filled,
        // and the result is then false.
        if (reply) *names[i].second = reply->atom;
        all = all && reply;
        std::free(reply);
    }
    return all;
}

}  // namespace vlm::display
