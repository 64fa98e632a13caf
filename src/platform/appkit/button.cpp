/*
 * Draws and drives a clickable button that is either a check box or radio (box plus title) or a
 * bezel with a centred title. Every setter marks the view for redraw only when its value changes.
 * mouseDown records the press and mouseUp completes it: a release inside the bounds of an enabled,
 * pressed button flips or sets the state according to the button type and then sends the action.
 * Focus changes redraw the view so the focus look follows the first responder.
 */
#include "platform/appkit/button.h"

#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/drawing/palette.h"
#include "platform/appkit/drawing/style_painter.h"
#include "platform/appkit/text/font.h"
#include "platform/appkit/window.h"
#include "platform/foundation/text_encoding.h"

namespace vlm::appkit {

namespace {
constexpr double kTitleGap = 6;  // between a check box and its title
}  // namespace

void Button::setButtonType(ButtonType type) {
    if (type_ != type) setNeedsDisplay();
    type_ = type;
}

void Button::setTitle(std::string title) {
    if (title_ != title) setNeedsDisplay();
    title_ = std::move(title);
}

void Button::setState(ControlState state) {
    if (state_ != state) setNeedsDisplay();
    state_ = state;
}

void Button::setPressed(bool pressed) {
    if (pressed_ != pressed) setNeedsDisplay();
    pressed_ = pressed;
}

bool Button::isFirstResponder() const {
    auto w = window();
    // True only when this exact button is its window's first responder.
    return w && w->firstResponder().get() == this;
}

bool Button::becomeFirstResponder() {
    // The view is redrawn on both gaining and losing focus, since drawRect shows focus through
    // isFirstResponder.
    setNeedsDisplay();
    return Control::becomeFirstResponder();
}

bool Button::resignFirstResponder() {
    setNeedsDisplay();
    return Control::resignFirstResponder();
}

void Button::mouseDown(const Event&) {
    // A disabled button swallows the press without acting on it.
    setPressed(isEnabled());
}

void Button::mouseUp(const Event& event) {
    bool wasPressed = pressed_;
    setPressed(false);
    // Nothing happens unless the press began while the button was enabled and it is still enabled
    // now.
    if (!wasPressed || !isEnabled()) return;
    Point local = convertPointFromView(event.locationInWindow, nullptr);
    // A release outside the bounds cancels the click; the event location is converted from window
    // coordinates.
    if (bounds().contains(local)) performUserClick();
}

void Button::performUserClick() {
    switch (type_) {
        case ButtonType::Switch:
        case ButtonType::Toggle:
        case ButtonType::PushOnPushOff:
        case ButtonType::OnOff:
            // Two-state types flip between On and Off, Radio always becomes On, and other types
            // keep their state; the action is sent in every case.
            state_ = state_ == ControlState::On ? ControlState::Off : ControlState::On;
            break;
        case ButtonType::Radio: state_ = ControlState::On; break;
        default: break;
    }
    sendAction();
}

void Button::drawRect(GraphicsContext& context, Rect) {
    Rect b = bounds();
    const Font& font = *Font::systemFontOfSize(style::kFontSize);
    style::ControlState look{isEnabled(), pressed_, isFirstResponder()};
    auto text = paletteColor(isEnabled() ? "controlTextColor" : "disabledControlTextColor");
    std::u16string title = foundation::utf8ToUtf16(title_);
    if (type_ == ButtonType::Switch || type_ == ButtonType::Radio) {
        // The box sits at the left, a little in so its focus ring stays inside the view.
        double size = std::min(style::kCheckBoxSize, b.size.height);
        // The box side is the smaller of the check box size and the view height, and the box is
        // centred vertically on a whole-point y.
        Rect box = foundation::makeRect(b.minX() + 2, std::round(b.midY() - size / 2), size, size);
        style::paintCheckBox(context, box, state_, look);
        double x = box.maxX() + kTitleGap;
        context.drawTextInRect(title, font, foundation::makeRect(x, b.minY(), b.maxX() - x, b.size.height), *text);
        return;
    }
    // The bezel is inset one point on each side, e.g. an 80×24 view gets a 78×22 face.
    Rect face = foundation::makeRect(b.minX() + 1, b.minY() + 1, b.size.width - 2, b.size.height - 2);
    style::paintBezel(context, face, look);
    context.drawTextInRect(title, font, face, *text, TextAlignment::Center);
}

}  // namespace vlm::appkit
