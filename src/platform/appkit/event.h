#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/geometry.h"

namespace vlm::appkit {

class Window;
class PopupWindow;
using foundation::Point;

enum class EventType {
    LeftMouseDown,
    LeftMouseUp,
    LeftMouseDragged,
    RightMouseDown,
    RightMouseUp,
    RightMouseDragged,
    OtherMouseDown,
    OtherMouseUp,
    OtherMouseDragged,
    KeyDown,
    KeyUp,
    MouseMoved,   // the pointer moved with no button down
    ScrollWheel,  // deltaX / deltaY in points, positive to the right and down
};

// Modifier flags, with the platform's bit values.
enum ModifierFlag : std::uint32_t {
    kShiftKeyMask = 1u << 17,
    kControlKeyMask = 1u << 18,
    kOptionKeyMask = 1u << 19,
    kCommandKeyMask = 1u << 20,
};

// Virtual key codes of the keys the host cares about.
enum KeyCode : std::uint16_t {
    kKeyCodeReturn = 36,
    kKeyCodeTab = 48,
    kKeyCodeSpace = 49,
    kKeyCodeDelete = 51,
    kKeyCodeEscape = 53,
    kKeyCodeEnter = 76,
    kKeyCodeF10 = 109,
    kKeyCodeHome = 115,
    kKeyCodePageUp = 116,
    kKeyCodeForwardDelete = 117,
    kKeyCodeEnd = 119,
    kKeyCodePageDown = 121,
    kKeyCodeLeftArrow = 123,
    kKeyCodeRightArrow = 124,
    kKeyCodeDownArrow = 125,
    kKeyCodeUpArrow = 126,
    kKeyCodeOther = 0xFFFF,
};

struct Event {
    EventType type = EventType::LeftMouseDown;
    Point locationInWindow;      // window base coordinates (origin bottom left)
    int buttonNumber = 0;        // 0 primary, 1 secondary, 2 middle
    int clickCount = 1;
    std::uint32_t modifierFlags = 0;
    std::uint16_t keyCode = kKeyCodeOther;
    std::u16string characters;   // for key events
    bool isARepeat = false;
    double deltaX = 0;           // for scroll wheel events
    double deltaY = 0;
    std::weak_ptr<Window> window;
    // Set when the pointer is over a popup of the window: the location is then in the
    // popup's base coordinates.
    std::weak_ptr<PopupWindow> popup;

    bool isMouse() const { return type != EventType::KeyDown && type != EventType::KeyUp; }
    bool isMouseDown() const {
        return type == EventType::LeftMouseDown || type == EventType::RightMouseDown || type == EventType::OtherMouseDown;
    }
    bool isMouseUp() const {
        return type == EventType::LeftMouseUp || type == EventType::RightMouseUp || type == EventType::OtherMouseUp;
    }
    bool hasModifier(std::uint32_t flag) const { return (modifierFlags & flag) != 0; }
};

}  // namespace vlm::appkit
