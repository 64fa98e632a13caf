#pragma once

#include <string>

#include "platform/appkit/control.h"
#include "platform/appkit/menu.h"

namespace vlm::appkit {

// Button types, with the platform's values.
enum class ButtonType {
    MomentaryLight = 0,
    PushOnPushOff = 1,
    Toggle = 2,
    Switch = 3,  // a check box
    Radio = 4,
    MomentaryChange = 5,
    OnOff = 6,
    MomentaryPushIn = 7,
};

// A push button, check box or radio button. A click by the user (press and release inside
// it while enabled) moves a stateful button to its next state, then sends the action;
// setting the state from code sends nothing.
class Button : public Control {
public:
    using Control::Control;
    const char* className() const override { return "Button"; }

    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    ControlState state() const { return state_; }
    void setState(ControlState state);
    // Shown while the pointer holds the button down.
    bool isHighlighted() const { return pressed_; }

    void mouseDown(const Event& event) override;
    void mouseUp(const Event& event) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // A check box or radio button: the box and the title beside it; any other type: a
    // bezel with the title centred.
    void drawRect(GraphicsContext& context, Rect dirty) override;

private:
    void performUserClick();
    void setPressed(bool pressed);
    bool isFirstResponder() const;

    ButtonType type_ = ButtonType::MomentaryPushIn;
    std::string title_ = "Button";
    ControlState state_ = ControlState::Off;
    bool pressed_ = false;
};

}  // namespace vlm::appkit
