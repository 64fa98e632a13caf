/*
 * Keeps an xkbcommon keymap and state in step with the X server's core keyboard. setUp must run
 * before anything else. It enables XKB on the connection, records the extension's event base and
 * the device, builds the keymap and state from the device, and selects the XKB notifications that
 * handleXkbEvent later takes. Keyboard and map changes rebuild both objects through reloadKeymap,
 * while state notifications update the modifier and group masks in place. keyFor reads the current
 * state to give a keycode's keysym, its UTF-8 text and its translated key.
 */
#include "platform/display/x11_keyboard.h"

#include "platform/display/xcb_xkb.h"
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace vlm::display {

X11Keyboard::~X11Keyboard() {
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

bool X11Keyboard::setUp(xcb_connection_t* connection) {
    connection_ = connection;
    std::uint8_t firstError = 0;
    // The event base written here is what the presenter compares event types against in order to
    // route XKB events to handleXkbEvent.
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase_, &firstError))
        return false;
    deviceId_ = xkb_x11_get_core_keyboard_device_id(connection);
    if (deviceId_ < 0) return false;
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The context must exist first, because reloadKeymap compiles the device's keymap within it.
    if (!context_ || !reloadKeymap()) return false;
    // Follow changes of the map and of the modifier and group state.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                 XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                   XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                   XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                   XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // With the events listed in both affectWhich and selectAll, every detail of those events is
    // selected and none is cleared. The map parts limit map notifications to the parts the keymap
    // is built from.
    xcb_xkb_select_events(connection, static_cast<xcb_xkb_device_spec_t>(deviceId_), events, 0, events, mapParts,
                          mapParts, nullptr);
    return true;
}

bool X11Keyboard::reloadKeymap() {
    // The new keymap and state are both built before the old ones are released, so a failed reload
    // keeps the previous pair in use.
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, connection_, deviceId_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, deviceId_);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

void X11Keyboard::handleXkbEvent(const xcb_generic_event_t& event) {
    // Every XKB event starts with the same header; its second byte says which one it is.
    struct Header {
        std::uint8_t responseType;
        std::uint8_t xkbType;
        std::uint16_t sequence;
        xcb_timestamp_t time;
        std::uint8_t deviceID;
    };
    // Reading through this struct relies on every XKB event sharing this leading layout, with
    // deviceID in the ninth byte.
    const auto& header = reinterpret_cast<const Header&>(event);
    // Notifications about any other keyboard device are ignored.
    if (header.deviceID != deviceId_) return;
    switch (header.xkbType) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        case XCB_XKB_MAP_NOTIFY: reloadKeymap(); break;
        case XCB_XKB_STATE_NOTIFY: {
            const auto& s = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
            // The server's own base, latched and locked masks are copied straight in, so the state
            // never has to be derived from individual key presses. Before a keymap exists (state_
            // null), the notification is dropped.
            if (state_)
                xkb_state_update_mask(state_, s.baseMods, s.latchedMods, s.lockedMods, static_cast<xkb_layout_index_t>(s.baseGroup),
                                      static_cast<xkb_layout_index_t>(s.latchedGroup), s.lockedGroup);
            break;
        }
        default: break;
    }
}

X11Keyboard::Key X11Keyboard::keyFor(std::uint8_t keycode, std::uint16_t xState) const {
    Key key;
    // The modifier flags come from the X state sent with the event rather than from the xkb state,
    // so they are filled in even when there is no keymap.
    key.modifierFlags = modifierFlagsForXState(xState);
    if (!state_) return key;
    key.keysym = xkb_state_key_get_one_sym(state_, keycode);
    std::string utf8;
    char buffer[64];
    int n = xkb_state_key_get_utf8(state_, keycode, buffer, sizeof buffer);
    // A length of 64 or more means the text was cut short, and then utf8 stays empty.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) utf8.assign(buffer, static_cast<std::size_t>(n));
    key.translated = translateKey(key.keysym, utf8, key.modifierFlags);
    return key;
}

}  // namespace vlm::display
