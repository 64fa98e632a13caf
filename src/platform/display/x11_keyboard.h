#pragma once

#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

#include "platform/display/key_translation.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace vlm::display {

// The keyboard map of the X server's core keyboard through xkbcommon: what a key press
// means with the modifiers and layout group in force. Follows the server's map and state
// through the XKB events it selects. Main thread only.
class X11Keyboard {
public:
    X11Keyboard() = default;
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Sets up the XKB extension and loads the map; false when the server has no XKB.
    bool setUp(xcb_connection_t* connection);
    std::uint8_t xkbEventBase() const { return eventBase_; }
    // An event of the XKB extension (its first byte is xkbEventBase()).
    void handleXkbEvent(const xcb_generic_event_t& event);

    struct Key {
        std::uint32_t keysym = 0;
        std::uint32_t modifierFlags = 0;
        TranslatedKey translated;
    };
    // The key of a press or release with the X modifier state that came with it.
    Key keyFor(std::uint8_t keycode, std::uint16_t xState) const;

private:
    bool reloadKeymap();

    xcb_connection_t* connection_ = nullptr;
    std::int32_t deviceId_ = -1;
    std::uint8_t eventBase_ = 0;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace vlm::display
