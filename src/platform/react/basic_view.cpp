/*
 * Draws the view's style and turns mouse events into named pointer events. The background fill and
 * border stroke share one corner radius. Each style setter stores its value and asks for a redraw,
 * and drawRect reads the stored state. The flags set by setPointerCallback decide two things:
 * whether an event goes to the sink, and whether presses are handled here or passed on to the
 * superclass. Each event body is a dictionary holding the pointer's point in the view's own
 * coordinates.
 */
#include "platform/react/basic_view.h"

#include <cmath>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"
#include "platform/appkit/event.h"

namespace vlm::react {

void BasicView::setBackgroundColor(std::shared_ptr<const appkit::Color> color) {
    backgroundColor_ = std::move(color);
    setNeedsDisplay();
}

void BasicView::setBorderColor(std::shared_ptr<const appkit::Color> color) {
    borderColor_ = std::move(color);
    setNeedsDisplay();
}

void BasicView::setBorderWidth(double width) {
    // Negative, zero, NaN and infinite widths all become 0, which drawRect treats as no border: -2
    // gives 0, while 1.5 is kept.
    borderWidth_ = std::isfinite(width) && width > 0 ? width : 0;
    setNeedsDisplay();
}

void BasicView::setBorderRadius(double radius) {
    borderRadius_ = std::isfinite(radius) && radius > 0 ? radius : 0;
    setNeedsDisplay();
}

void BasicView::drawRect(appkit::GraphicsContext& context, appkit::Rect) {
    if (backgroundColor_) context.fillRoundedRect(bounds(), borderRadius_, *backgroundColor_);
    // Both the fill and the stroke use the full bounds, not the dirty rectangle, so a partial
    // redraw still paints the whole shape clipped to that area.
    if (borderColor_ && borderWidth_ > 0) context.strokeRoundedRect(bounds(), borderRadius_, *borderColor_, borderWidth_);
}

void BasicView::setPointerCallback(const std::string& name, bool on) {
    if (name == "onPress") onPress_ = on;
    else if (name == "onPressIn") onPressIn_ = on;
    else if (name == "onPressOut") onPressOut_ = on;
    else if (name == "onHoverIn") onHoverIn_ = on;
    else if (name == "onHoverOut") onHoverOut_ = on;
}

void BasicView::send(const std::string& name, const appkit::Event& e) {
    if (!sink_) return;
    // A null source view means the window location is converted into this view's flipped
    // coordinates, so x and y count from its top left.
    auto p = convertPointFromView(e.locationInWindow, nullptr);
    sink_(name, foundation::Dictionary{{"x", p.x}, {"y", p.y}});
}

void BasicView::mouseDown(const appkit::Event& e) {
    // With no press flag set, the whole press goes to the superclass, so an enclosing view can
    // take it.
    if (!takesPresses()) return appkit::View::mouseDown(e);
    if (onPressIn_) send("onPressIn", e);
}

void BasicView::mouseDragged(const appkit::Event& e) {
    // Overridden only so that drags of a press-taking view stop here instead of reaching the
    // superclass.
    if (!takesPresses()) return appkit::View::mouseDragged(e);
}

void BasicView::mouseUp(const appkit::Event& e) {
    if (!takesPresses()) return appkit::View::mouseUp(e);
    // onPressOut is sent on every release of a taken press, wherever the pointer is; onPress also
    // needs the point inside the bounds.
    if (onPressOut_) send("onPressOut", e);
    // A press counts when it is released over the view.
    auto p = convertPointFromView(e.locationInWindow, nullptr);
    if (onPress_ && bounds().contains(p)) send("onPress", e);
}

void BasicView::mouseEntered(const appkit::Event& e) {
    if (onHoverIn_) send("onHoverIn", e);
}

void BasicView::mouseExited(const appkit::Event& e) {
    if (onHoverOut_) send("onHoverOut", e);
}

}  // namespace vlm::react
