#include "platform/appkit/button.h"

namespace vlm::appkit {

void Button::mouseDown(const Event&) {
    // A disabled button swallows the press without acting on it.
    pressed_ = isEnabled();
}

void Button::mouseUp(const Event& event) {
    bool wasPressed = pressed_;
    pressed_ = false;
    if (!wasPressed || !isEnabled()) return;
    Point local = convertPointFromView(event.locationInWindow, nullptr);
    if (bounds().contains(local)) performUserClick();
}

void Button::performUserClick() {
    switch (type_) {
        case ButtonType::Switch:
        case ButtonType::Toggle:
        case ButtonType::PushOnPushOff:
        case ButtonType::OnOff:
            state_ = state_ == ControlState::On ? ControlState::Off : ControlState::On;
            break;
        case ButtonType::Radio: state_ = ControlState::On; break;
        default: break;
    }
    sendAction();
}

}  // namespace vlm::appkit
