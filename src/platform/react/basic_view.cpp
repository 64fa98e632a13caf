#include "platform/react/basic_view.h"

#include <cmath>

#include "platform/appkit/color.h"
#include "platform/appkit/drawing/graphics_context.h"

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
    borderWidth_ = std::isfinite(width) && width > 0 ? width : 0;
    setNeedsDisplay();
}

void BasicView::setBorderRadius(double radius) {
    borderRadius_ = std::isfinite(radius) && radius > 0 ? radius : 0;
    setNeedsDisplay();
}

void BasicView::drawRect(appkit::GraphicsContext& context, appkit::Rect) {
    if (backgroundColor_) context.fillRoundedRect(bounds(), borderRadius_, *backgroundColor_);
    if (borderColor_ && borderWidth_ > 0) context.strokeRoundedRect(bounds(), borderRadius_, *borderColor_, borderWidth_);
}

}  // namespace vlm::react
